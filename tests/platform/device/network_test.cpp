/*
 * Checks that reachability defaults to online and otherwise follows the innermost installed
 * network, with each scope restoring the previous one on exit.
 */
#include "platform/device/network.h"

#include <gtest/gtest.h>

namespace {

using platform::NetworkReachability;

TEST(Network, OnlineWithNothingInstalledAndFollowsAnInstalledOneUntilItGoes) {
  EXPECT_EQ(platform::network_reachability(), NetworkReachability::reachable);
  platform::SimulatedNetwork outer;
  {
    platform::ScopedNetwork scope(outer);
    EXPECT_EQ(platform::network_reachability(), NetworkReachability::reachable);
    outer.set_reachable(false);
    EXPECT_EQ(platform::network_reachability(), NetworkReachability::not_reachable);
    platform::SimulatedNetwork inner;  // a new one starts online
    {
      platform::ScopedNetwork nested(inner);
      EXPECT_EQ(platform::network_reachability(), NetworkReachability::reachable);
    }
    // The outer network is still offline here, because reachability belongs to the network object
    // and not to the slot it is installed in.
    EXPECT_EQ(platform::network_reachability(), NetworkReachability::not_reachable);
  }
  EXPECT_EQ(platform::network_reachability(), NetworkReachability::reachable);
}

}  // namespace
