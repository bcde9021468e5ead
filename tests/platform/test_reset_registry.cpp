// The registry of state resets: links before state whatever the order of registration,
// and one reset per owner.
#include "platform/ResetRegistry.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(ResetRegistry, LinksRunBeforeStateAndEachStageKeepsItsRegistrationOrder)
{
    ResetRegistry registry;
    std::vector<std::string> ran;
    const auto add = [&](const std::string& owner, ResetStage stage) {
        registry.add(owner, stage, [&ran, owner] { ran.push_back(owner); });
    };
    add("tables", ResetStage::State);
    add("bus", ResetStage::Links);
    add("hooks", ResetStage::State);
    add("yokes", ResetStage::Links);

    registry.runAll();

    const std::vector<std::string> expected{"bus", "yokes", "tables", "hooks"};
    EXPECT_EQ(ran, expected);
    std::vector<std::string> listed;
    for (const StateReset& s : registry.resets())
        listed.push_back(s.owner);
    EXPECT_EQ(listed, expected);
}

TEST(ResetRegistry, AnOwnerRegisteredTwiceIsRefusedAndTheFirstResetStays)
{
    ResetRegistry registry;
    int first = 0, second = 0;
    registry.add("bus", ResetStage::Links, [&] { ++first; });

    EXPECT_THROW(registry.add("bus", ResetStage::State, [&] { ++second; }), std::logic_error);
    registry.runAll();

    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(registry.resets().size(), 1u);
}

} // namespace
