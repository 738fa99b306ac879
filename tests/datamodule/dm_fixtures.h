#pragma once

#include "datamodule/progress_prompt.h"
#include "datamodule/tdm.h"
#include "memory_credential_store.h"
#include "platform/date_time.h"
#include "platform/event_hook.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace dm_test {

// A folder of its own under the system's temporary folder, removed with everything in it.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "dm_test_XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        path_ = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

inline std::string read_bytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void write_bytes(const std::filesystem::path& file, const std::string& bytes)
{
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// The prompt's calls in order: "show:<text>" and "hide".
class RecordingProgress final : public datamodule::ProgressPrompt {
public:
    std::vector<std::string> calls;
    void show_progress(const std::string& text) override { calls.push_back("show:" + text); }
    void hide_progress() override { calls.push_back("hide"); }
};

// Stops the clock and lets each pass of the event loop move it on by step_ms, so that a
// wait times out after a handful of passes instead of seconds. Restores the system clock.
class SteppedClock {
public:
    explicit SteppedClock(std::int64_t step_ms)
    {
        // Shared with the clock function, which a socket thread may still be running
        // after this object is gone.
        auto offset = offset_ms_;
        platform::TDateTime base = platform::now();
        platform::set_clock([offset, base] { return base + static_cast<double>(offset->load()) / ms_per_day; });
        platform::set_process_messages_hook([offset, step_ms] { *offset += step_ms; });
    }
    ~SteppedClock()
    {
        platform::set_process_messages_hook({});
        platform::set_clock({});
    }
    SteppedClock(const SteppedClock&) = delete;
    SteppedClock& operator=(const SteppedClock&) = delete;

    std::int64_t elapsed_ms() const { return *offset_ms_; }

private:
    static constexpr double ms_per_day = 86'400'000.0;
    std::shared_ptr<std::atomic<std::int64_t>> offset_ms_ = std::make_shared<std::atomic<std::int64_t>>(0);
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
        dm->client().set_stop_pause(std::chrono::milliseconds(0));
        dm->client().set_port(port);
        return dm;
    }
};

} // namespace dm_test
