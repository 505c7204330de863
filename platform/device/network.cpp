/*
 * Answers the reachability question through one atomic pointer to a network it does not own, where
 * null means online.
 */
#include "platform/device/network.h"

#include <atomic>

namespace platform {

namespace {
std::atomic<Network*> installed{nullptr};
}  // namespace

NetworkReachability network_reachability() {
  const Network* n = installed.load();
  return n ? n->reachability() : NetworkReachability::reachable;
}

Network* install_network(Network* network) { return installed.exchange(network); }

}  // namespace platform
