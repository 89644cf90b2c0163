// A recording process wired as the desktop program wires it, without a window: the program
// object with its display and communication threads, the data log opened on the configured port,
// and the seconds counter of the window timer. End-to-end tests kill it at random points.
//
// usage: vantix_recorder CONFIG LOG PORT
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/dialogs.h"
#include "platform/sound.h"
#include "shell/program.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: vantix_recorder CONFIG LOG PORT\n");
    return 2;
  }
  arv::RecordingDialogs dialogs;  // for the configuration file's messages
  dialogs.echoToStderr = true;
  arv::CountingAlertSound sound;
  arv::Program program(arv::ProgramEnvironment{arv::systemClock(), dialogs, sound, argv[1]});

  arv::CommCallbacks callbacks;
  callbacks.logWriteError = [&program] {
    const arv::LogResult result = program.recorder.handleWriteError();
    if (result.hasMessage()) {
      std::fprintf(stderr, "%.*s\n", static_cast<int>(result.text.size()), result.text.data());
    }
  };
  callbacks.portState = [](bool open) {
    std::printf("link: %s\n", open ? "open" : "closed");
    std::fflush(stdout);
  };
  program.comm.setCallbacks(std::move(callbacks));
  program.displayThread.start();
  program.comm.start();
  if (!program.recorder.open(argv[2], program.settings).ok()) return 1;
  program.comm.requestLinkState(arv::LinkState::Reopen, std::string(argv[3]));
  std::printf("recording\n");
  std::fflush(stdout);
  for (;;) {
    std::this_thread::sleep_for(std::chrono::seconds(1));
    program.state.secondTicks.fetch_add(1);
  }
}
