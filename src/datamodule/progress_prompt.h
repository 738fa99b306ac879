#pragma once

#include <string>

namespace datamodule {

// The busy prompt shown while a login waits for the server. The window lives with the
// screens; the data module only knows this much of it.
class ProgressPrompt {
public:
    virtual ~ProgressPrompt() = default;
    // Shows the prompt, or only changes its text when it is already shown, and lets it paint
    // before the caller blocks.
    virtual void show_progress(const std::string& text) = 0;
    // Nothing when the prompt is not shown.
    virtual void hide_progress() = 0;
};

} // namespace datamodule
