/*
 * Sends through one Device from eight threads and checks that the path saw each served command,
 * that the history kept to its bound and that no object is left.
 */
#include "vesk/core/Device.h"

#include <memory>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/DeviceModelFakes.h"

namespace {

using quillon::test::FakeCommand;
using quillon::test::FakePath;
using quillon::test::LiveCounts;

TEST(DeviceConcurrency, ManySendersThroughOneDevice) {
  constexpr int threads = 8;
  constexpr int sendsEach = 500;
  {
    auto path = std::make_shared<FakePath>("nvme0");
    vesk::core::Device device;
    device.addCommandPath(path);
    device.setCommandSet("NVMe", "nvme0");
    device.setCommandHistoryMaxSize(64);
    std::vector<std::thread> senders;
    for (int t = 0; t < threads; ++t) {
      senders.emplace_back([&device, t] {
        const FakeCommand command("NVMe", "Read", t);
        const FakeCommand unserved("ATA", "Read", t);
        for (int i = 0; i < sendsEach; ++i) {
          device.sendCommand(command, vesk::core::Payload(8));
          // No path here serves ATA. These ten extra sends per thread, at i = 0, 50 up to 450,
          // must not reach the path, whose count stays at 8 * 500 = 4000.
          if (i % 50 == 0) device.sendCommand(unserved);
        }
      });
    }
    for (auto& sender : senders) sender.join();
    EXPECT_EQ(path->log->sends, threads * sendsEach);
    EXPECT_EQ(device.getCommandHistory().size(), 64u);
  }
  EXPECT_EQ(LiveCounts::all(), 0);
}

}  // namespace
