#pragma once
// Program-wide state has owners: each subsystem registers the resets of the state it writes,
// next to that state, and resetProgramState() runs them all, so no list elsewhere can miss one.
// Each subsystem registers through an explicit call, not a static registrar object: the
// linker drops an object file of a static library that nothing references.

#include <functional>
#include <string>
#include <vector>

// The links and devices are reset before any other state: closing them may still touch
// the state and the tables they serve.
enum class ResetStage { Links, State };

struct StateReset {
    std::string owner;
    ResetStage stage;
    std::function<void()> reset;
};

class ResetRegistry {
public:
    // Within a stage, resets run in the order they are registered. An owner registered
    // twice is a fault of the program (std::logic_error): its state would be reset twice,
    // or one of two owners not at all.
    void add(std::string owner, ResetStage stage, std::function<void()> reset);
    // In the order runAll runs them.
    const std::vector<StateReset>& resets() const { return resets_; }
    void runAll() const;

private:
    std::vector<StateReset> resets_;
};
