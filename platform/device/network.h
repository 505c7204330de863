#pragma once
// The device's network reachability. Game code asks `network_reachability()`; with nothing
// installed the device reads as online (the desktop has no way to lose its connection in play).
// Headless sessions install a SimulatedNetwork that scripts switch on and off.
namespace platform {

enum class NetworkReachability { not_reachable, reachable };

class Network {
 public:
  virtual ~Network() = default;
  virtual NetworkReachability reachability() const = 0;
};

// Online until told otherwise.
class SimulatedNetwork final : public Network {
 public:
  explicit SimulatedNetwork(bool reachable = true) : reachable_(reachable) {}
  NetworkReachability reachability() const override {
    return reachable_ ? NetworkReachability::reachable : NetworkReachability::not_reachable;
  }
  void set_reachable(bool reachable) { reachable_ = reachable; }
  bool reachable() const { return reachable_; }

 private:
  bool reachable_;
};

NetworkReachability network_reachability();
// Installs `network` (null: back to always online) and returns the one it replaces (null when
// none was installed). The caller keeps ownership and must keep it alive while installed.
Network* install_network(Network* network);

// Installs a network for a scope and puts the previous one back after it.
class ScopedNetwork {
 public:
  explicit ScopedNetwork(Network& network) : previous_(install_network(&network)) {}
  ~ScopedNetwork() { install_network(previous_); }
  ScopedNetwork(const ScopedNetwork&) = delete;
  ScopedNetwork& operator=(const ScopedNetwork&) = delete;

 private:
  Network* previous_;
};

}  // namespace platform
