/*
 * Checks the name handling of device finders and the name and priority handling of their
 * extensions, using minimal concrete types. Both kinds of plugin can be duplicated in two ways:
 * copy overwrites an existing object, and clone makes a new one of the same concrete type.
 */
#include "vesk/core/DeviceFinder.h"

#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "vesk/core/DeviceFinderExtension.h"

namespace {

using vesk::core::DeviceFinder;
using vesk::core::DeviceFinderExtension;
using vesk::core::FoundDevices;

class NamedFinder : public DeviceFinder {
 public:
  using DeviceFinder::DeviceFinder;
  void find(FoundDevices& devices) override { devices.push_back(std::make_unique<vesk::core::Device>()); }
  std::unique_ptr<DeviceFinder> clone() const override { return std::make_unique<NamedFinder>(*this); }
};

class NamedExtension : public DeviceFinderExtension {
 public:
  using DeviceFinderExtension::DeviceFinderExtension;
  void run(FoundDevices& devices) override { devices.clear(); }
  std::unique_ptr<DeviceFinderExtension> clone() const override { return std::make_unique<NamedExtension>(*this); }
};

TEST(DeviceFinderExtension, PriorityIsOneHundredUnlessGiven) {
  EXPECT_EQ(NamedExtension("x").getPriority(), 100);
  // Zero is a valid priority and must not be taken for a missing one; 0 and 255 are the ends of
  // the 8-bit range.
  for (std::uint8_t priority : {std::uint8_t{0}, std::uint8_t{7}, std::uint8_t{255}}) {
    EXPECT_EQ(NamedExtension("x", priority).getPriority(), priority);
  }
}

TEST(DeviceFinderExtension, CopyAndCloneTakeNameAndPriority) {
  NamedExtension target("target", 1);
  // The source is a temporary that is gone after this statement, so the target has to hold a name
  // of its own.
  target.copy(NamedExtension("source", 200));
  EXPECT_EQ(target.getName(), "source");
  EXPECT_EQ(target.getPriority(), 200);
  const std::unique_ptr<DeviceFinderExtension> clone = target.clone();
  EXPECT_EQ(clone->getName(), "source");
  EXPECT_EQ(clone->getPriority(), 200);
  std::string name = clone->getName();
  name += "changed";
  EXPECT_EQ(clone->getName(), "source");
}

TEST(DeviceFinder, CopyAndCloneTakeTheName) {
  NamedFinder target("target");
  target.copy(NamedFinder("source"));
  EXPECT_EQ(target.getName(), "source");
  const std::unique_ptr<DeviceFinder> clone = target.clone();
  EXPECT_EQ(clone->getName(), "source");
  FoundDevices devices;
  // find is called through the base pointer; one device in the list shows that the clone is still
  // a NamedFinder.
  clone->find(devices);
  EXPECT_EQ(devices.size(), 1u);
  std::string name = clone->getName();
  name += "changed";
  EXPECT_EQ(clone->getName(), "source");
}

}  // namespace
