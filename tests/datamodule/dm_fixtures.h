#pragma once

#include "clocks.h"
#include "datamodule/progress_prompt.h"
#include "datamodule/tdm.h"
#include "file_bytes.h"
#include "memory_credential_store.h"
#include "temp_dir.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace dm_test {

using test_support::MemoryCredentialStore;
using test_support::read_bytes;
using test_support::SteppedClock;
using test_support::TempDir;
using test_support::write_bytes;

// The prompt's calls in order: "show:<text>" and "hide".
class RecordingProgress final : public datamodule::ProgressPrompt {
public:
    std::vector<std::string> calls;
    void show_progress(const std::string& text) override { calls.push_back("show:" + text); }
    void hide_progress() override { calls.push_back("hide"); }
};

// A data module on a temporary documents folder, with an in-memory credential store and a
// recording prompt; it reaches the server at 127.0.0.1 and never pauses to stop its thread.
struct DmParts {
    TempDir docs;
    MemoryCredentialStore store;
    RecordingProgress progress;

    std::filesystem::path settings_path() const { return docs.path() / "ZINTU" / "local_setting.txt"; }

    std::unique_ptr<datamodule::TDM> make_dm(std::uint16_t port = 0, bool with_store = true)
    {
        datamodule::TDMSetup setup;
        setup.documents_path = docs.path();
        setup.server_host = "127.0.0.1";
        setup.credentials = with_store ? &store : nullptr;
        setup.progress = &progress;
        auto dm = std::make_unique<datamodule::TDM>(setup);
        dm->client().set_port(port);
        return dm;
    }
};

// The password the data module keeps; the in-memory store answers at once.
inline std::string remembered(datamodule::TDM& dm)
{
    std::string pass = "(no answer)";
    dm.remembered_password([&](const std::string& p) { pass = p; });
    return pass;
}

} // namespace dm_test
