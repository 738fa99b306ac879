#pragma once

namespace ui {

// What a waybill frame asks of the window that hosts it.
enum class FrameAction {
    cancel,  // the close button was pressed
    done,    // a step or a publish went through; the host closes
    caption, // the value is the frame's new caption
    reload,  // the server may have changed the waybill: read it again
};

} // namespace ui
