// How a long evaluation (evaluation/held_out.h) reports how far it is and is
// stopped from outside. The evaluation only reads the Bot it is given and its
// own data, so it may run on a thread of its own while the caller waits, draws
// a progress bar or sets `cancel`; the Bot it reads must not change meanwhile
// (the reply settings dialog's comparison loads a Bot of its own).
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <string>

struct EvalProgress {
    // Called as the work advances, on one of the evaluating threads, one call
    // at a time, `done` rising: `done` of `total` steps (held-out parts), and
    // a short text of what is being done.
    std::function<void(std::size_t done, std::size_t total, const std::string& what)> onStep;
    // Set to true by any thread to stop: the evaluation returns at its next
    // step with no figures.
    const std::atomic<bool>* cancel = nullptr;

    bool cancelled() const { return cancel && cancel->load(std::memory_order_relaxed); }
    void step(std::size_t done, std::size_t total, const std::string& what) const {
        if (onStep) {
            onStep(done, total, what);
        }
    }
};
