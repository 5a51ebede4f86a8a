/*
 * Checks that a library is bound at most once with its outcome remembered, and that the admin
 * probe answers by whether its value ends up in the registry. The store's elevated flag stands for
 * the rights.
 */
#include "memory_registry.h"
#include "system_services.h"

#include <gtest/gtest.h>

namespace kardiv {
namespace {

TEST(LibraryBinding, BindsOnceAndRemembersTheOutcome) {
    for (bool loads : {true, false}) {
        SCOPED_TRACE(loads);
        TLibraryBinding binding;
        int attempts = 0;
        auto bind = [&] {
            ++attempts;
            return loads;
        };
        EXPECT_EQ(binding.Load(bind), loads);
        EXPECT_EQ(binding.Load(bind), loads); // a failed first load is not reported as bound
        EXPECT_EQ(attempts, 1);
        // Both requests are counted, even when the load failed.
        EXPECT_EQ(binding.ReferenceCount(), 2);
    }
}

TEST(AdminProbe, AnswersWhetherTheProbeValueCouldBeWritten) {
    TMemoryRegistryData reg;
    EXPECT_TRUE(ProbeAdmin(reg.Factory(), 4711));
    // The store keeps paths from the root, so the constant's first character is skipped.
    EXPECT_EQ(reg.Text(AdminProbeKey + 1, AdminProbeValue), "4711");

    reg.elevated = false;
    EXPECT_FALSE(ProbeAdmin(reg.Factory(), 42));
    // The refused write left 4711 in place, which differs from 42, hence the false above.
    EXPECT_EQ(reg.Text(AdminProbeKey + 1, AdminProbeValue), "4711");
    // Drawing the number an elevated run left behind passes the probe.
    EXPECT_TRUE(ProbeAdmin(reg.Factory(), 4711));
}

TEST(AdminProbe, NoProbeKeyAndNoRightsIsNoError) {
    TMemoryRegistryData reg;
    reg.elevated = false;
    EXPECT_FALSE(ProbeAdmin(reg.Factory(), 1));
}

TEST(AdminProbe, AProbeValueOfAnotherTypeReachesTheCaller) {
    TMemoryRegistryData reg;
    reg.SetDword(AdminProbeKey + 1, AdminProbeValue, 7);
    reg.elevated = false;
    EXPECT_THROW(ProbeAdmin(reg.Factory(), 1), ERegistryError);
}

} // namespace
} // namespace kardiv
