#pragma once

#include "platform/credential_store.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace test_support {

// A credential store held in memory that answers at once. `available` false stands for a
// system without a keyring; `answering` false for a keyring that waits for its user (locked
// or new): it keeps every call, unanswered and not carried out, until answer_held().
class MemoryCredentialStore final : public platform::CredentialStore {
public:
    bool available = true;
    bool answering = true;
    std::map<std::string, std::string> secrets;
    // Every call, as "read key", "write key" or "remove key".
    std::vector<std::string> calls;

    void read(const std::string& key, ReadAnswer answer) override
    {
        call("read " + key, [this, key, answer] {
            auto it = secrets.find(key);
            answer(available && it != secrets.end() ? std::optional(it->second) : std::nullopt);
        });
    }

    void write(const std::string& key, const std::string& secret, WriteAnswer answer = {}) override
    {
        call("write " + key, [this, key, secret, answer] {
            if (available)
                secrets[key] = secret;
            if (answer)
                answer(available);
        });
    }

    void remove(const std::string& key, WriteAnswer answer = {}) override
    {
        call("remove " + key, [this, key, answer] {
            if (available)
                secrets.erase(key);
            if (answer)
                answer(available);
        });
    }

    // Carries out and answers the calls held so far, in order.
    void answer_held()
    {
        auto now = std::move(held_);
        held_.clear();
        for (auto& run : now)
            run();
    }

private:
    void call(std::string what, std::function<void()> run)
    {
        calls.push_back(std::move(what));
        if (answering)
            run();
        else
            held_.push_back(std::move(run));
    }

    std::vector<std::function<void()>> held_;
};

} // namespace test_support
