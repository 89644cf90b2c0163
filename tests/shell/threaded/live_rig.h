// The desktop program started with its threads against the ECM simulator on a pseudo-terminal
// (arvtool simulate), with the link's path as its configured port.
#pragma once

#include <gtest/gtest.h>

#include <csignal>
#include <memory>
#include <string>
#include <vector>

#include "../desktop_rig.h"
#include "support/arvtool_process.h"

namespace arv::test {

class Simulator {
 public:
  // Its link and output files are named `prefix` + "ecm-link", "sim.out", "sim.err".
  Simulator(const std::string& prefix, const std::vector<std::string>& options)
      : link_(prefix + "ecm-link") {
    std::vector<std::string> args = {"simulate", "--link", link_};
    args.insert(args.end(), options.begin(), options.end());
    process_ = std::make_unique<ArvtoolProcess>(args, prefix + "sim.out", prefix + "sim.err");
    ready_ = !process_->firstLine(10000).empty();
  }
  bool ready() const { return ready_; }
  // What the simulator printed, for a failing test's message.
  std::string simulatorOutput() const {
    return process_
               ? "simulator stdout:\n" + process_->out() + "simulator stderr:\n" + process_->err()
               : std::string("simulator stopped");
  }
  const std::string& link() const { return link_; }
  // Whether the simulator printed a line holding `text` within timeoutMs.
  bool printed(const std::string& text, int timeoutMs) const {
    return process_ && process_->waitForOutput(text, timeoutMs);
  }
  void stop() { process_.reset(); }
  void signal(int sig) const {
    if (process_) process_->signal(sig);
  }
  // Ends the simulator as SIGTERM does (its output files written whole); its exit status.
  int end(int timeoutMs) {
    if (!process_) return -1;
    process_->signal(SIGTERM);
    return process_->wait(timeoutMs);
  }

 private:
  std::string link_;
  std::unique_ptr<ArvtoolProcess> process_;
  bool ready_ = false;
};

// A folder for the simulator that outlives the desktop.
struct SimulatorFolder {
  ScratchFolder simFolder;
};

// [PORT] holds 31 characters at most; the scratch folder's link path stays below that.
class LiveRig : private SimulatorFolder, public Simulator, public DesktopRig {
 public:
  // flashTools: the --flash-tools launch option.
  explicit LiveRig(const std::vector<std::string>& simulatorOptions = {},
                   const std::string& extraConfig = "", bool flashTools = false)
      : Simulator(simFolder.path(""), simulatorOptions),
        DesktopRig("[PORT] " + link() + "\r\n" + extraConfig, "", flashTools) {}

  // The link as the program sees it and what the simulator printed, for a failing test.
  std::string linkReport() {
    Program& p = program();
    return "port " + p.settings.port + " -> " + p.comm.portPath() +
           (p.comm.portOpen() ? " open" : " not open") + "\n" + simulatorOutput();
  }

  // The rest of the start-up, then the first open of the link.
  bool startAndOpen(int timeoutMs = 10000) {
    if (!ready() || desktop->start() != 0) return false;
    return portOpenWithin(timeoutMs);
  }
  bool portOpenWithin(int timeoutMs) {
    return pumpUntil([this] { return program().statusPanel->portOpen(); }, timeoutMs);
  }
  bool portClosedWithin(int timeoutMs) {
    return pumpUntil([this] { return !program().statusPanel->portOpen(); }, timeoutMs);
  }
  // The port line's state text, as the panel draws it.
  bool showsPortState(const char* state) {
    return showsText(image(), 142, 120, state, FontId::System, HorizontalAlign::Right);
  }
};

}  // namespace arv::test
