/*
 * Checks how XmlConverter turns command paths, command results, the command history and whole
 * devices into XML trees, mostly by comparing the written text with literals. Fakes supply the
 * command, path and protocol result, so names such as nvme0 in the expected text come from the
 * tests themselves. text() writes a tree to a string without an XML declaration. defaultResultText
 * serves two tests: the untouched result, and results whose command has no usable XML form, which
 * must come out exactly the same.
 */
#include "vesk/core/XmlConverter.h"

#include <memory>
#include <string>

#include <boost/date_time/posix_time/posix_time.hpp>
#include <gtest/gtest.h>

#include "support/DeviceModelFakes.h"
#include "vesk/core/Attributes.h"
#include "vesk/core/CommandHistory.h"
#include "vesk/core/DeviceManager.h"
#include "vesk/core/XmlList.h"

namespace {

namespace attributes = vesk::core::attributes;
using quillon::test::FakeCommand;
using quillon::test::FakePath;
using quillon::test::FakeProtocolResult;
using vesk::core::Attribute;
using vesk::core::CommandResult;
using vesk::core::XmlConverter;

std::string text(const vesk::core::xml::XmlElement& element) {
  std::string out;
  element.toXml(out);
  return out;
}

// A result with nothing set still writes both payloads with size 0, the two times as
// not-a-date-time and a status of 0/0. Command, protocol result and command path have no entry at
// all until they are set.
constexpr char defaultResultText[] =
    R"(<Object category="commandResult">)"
    R"(<Property category="inputPayload" displayName="payload" name="payload" size="0" type="bytepointer" value=""/>)"
    R"(<Property category="outputPayload" displayName="payload" name="payload" size="0" type="bytepointer" value=""/>)"
    R"(<Property category="quietToXml" value="False"/>)"
    R"(<Property category="startTime" value="not-a-date-time"/>)"
    R"(<Property category="endTime" value="not-a-date-time"/>)"
    R"(<Property category="duration" value="00:00:00"/>)"
    R"(<Object category="status"><Property name="Category" value="0"/><Property name="Code" value="0"/>)"
    R"(<Property name="Message" value="Completed successfully."/></Object></Object>)";

TEST(XmlConverterDeviceModel, CommandPathWithItsTimeout) {
  FakePath path("nvme0");
  EXPECT_EQ(text(*XmlConverter::commandPathToXml(path)),
            R"(<Object category="commandPath"><Property name="name" value="nvme0"/>)"
            R"(<Property name="timeout" value="5"/></Object>)");
  // The timeout is rounded up: 5000000001 is one more than 5 times 1000000000 and must be written
  // as 6, where cutting off the remainder would give 5.
  path.setTimeout(std::uint64_t{5000000001});
  EXPECT_NE(text(*XmlConverter::commandPathToXml(path)).find(R"(name="timeout" value="6")"), std::string::npos);
}

TEST(XmlConverterDeviceModel, DefaultResult) {
  EXPECT_EQ(text(*XmlConverter::commandResultToXml(CommandResult())), defaultResultText);
}

TEST(XmlConverterDeviceModel, QuietResultLeavesOutThePayloads) {
  CommandResult result;
  result.setQuietToXml(true);
  const std::string written = text(*XmlConverter::commandResultToXml(result));
  // The capital P makes the search hit the categories inputPayload and outputPayload, so a single
  // miss proves that both are gone.
  EXPECT_EQ(written.find("Payload"), std::string::npos);
  EXPECT_NE(written.find(R"(<Property category="quietToXml" value="True"/>)"), std::string::npos);
}

TEST(XmlConverterDeviceModel, FullResultInItsOrder) {
  CommandResult result;
  result.setCommand(FakeCommand("NVMe", "Identify"));
  result.setProtocolResult(FakeProtocolResult("cqe"));
  result.setCommandPath(FakePath("nvme0"));
  // Only the first of the two bytes is set below; the expected value AB00 with size 2 also needs
  // the second one to start as zero.
  vesk::core::Payload output(2);
  *output.at(0) = 0xAB;
  result.setOutputPayload(output);
  // 1500 microseconds are 0.0015 seconds, so the end time and the duration are written with the
  // fraction .001500, while the start time, on a whole second, is written without one.
  const boost::posix_time::ptime start(boost::gregorian::date(2024, 3, 5), boost::posix_time::hours(14) +
                                                                               boost::posix_time::minutes(7) +
                                                                               boost::posix_time::seconds(9));
  result.setStartTime(start);
  result.setEndTime(start + boost::posix_time::microseconds(1500));
  result.setDuration(boost::posix_time::microseconds(1500));
  const auto element = XmlConverter::commandResultToXml(result);
  // ASSERT ends the test on a wrong count, since the next lines index up to objects[3]. The status
  // is there although it was not set, and it stands before the command path.
  ASSERT_EQ(element->objects.size(), 4u);
  EXPECT_EQ(element->objects[0]->getAttribute("category"), "command");
  EXPECT_EQ(element->objects[1]->getAttribute("category"), "protocolResult");
  EXPECT_EQ(element->objects[2]->getAttribute("category"), "status");
  EXPECT_EQ(element->objects[3]->getAttribute("category"), "commandPath");
  const std::string written = text(*element);
  EXPECT_NE(written.find(R"(category="outputPayload" displayName="payload" name="payload" size="2" type="bytepointer" value="AB00")"),
            std::string::npos);
  EXPECT_NE(written.find(R"(<Property category="startTime" value="2024-Mar-05 14:07:09"/>)"), std::string::npos);
  EXPECT_NE(written.find(R"(<Property category="endTime" value="2024-Mar-05 14:07:09.001500"/>)"), std::string::npos);
  EXPECT_NE(written.find(R"(<Property category="duration" value="00:00:00.001500"/>)"), std::string::npos);
}

// An element of its own kind that only calls itself "Object"; it holds no children.
class NamedLikeAnObject : public vesk::core::xml::XmlElement {
 public:
  // Passes on the element name of XmlObject without deriving from XmlObject. Code that went by the
  // name and then cast would reach for members this class does not have; a dynamic_cast tells the
  // two apart.
  NamedLikeAnObject() : XmlElement(vesk::core::xml::XmlObject::elementName) {}
  void toXml(std::string& output) const override { output += "<Object impostor=\"1\"/>"; }
  std::unique_ptr<vesk::core::xml::XmlElement> clone() const override { return std::make_unique<NamedLikeAnObject>(); }
  bool isEmpty() const override { return false; }
};

enum class Shape { none, list, namedLikeAnObject };

// A command whose XML form is no Object, or none at all, is left out instead of breaking the tree.
class ShapelessCommand : public FakeCommand {
 public:
  explicit ShapelessCommand(Shape shape) : FakeCommand("NVMe", "Shapeless"), shape(shape) {}
  // Copies the ShapelessCommand together with its shape, so a copy made through the Command
  // interface still returns the odd XML form.
  std::unique_ptr<vesk::core::Command> clone() const override { return std::make_unique<ShapelessCommand>(*this); }
  std::unique_ptr<vesk::core::xml::XmlElement> toXml() const override {
    switch (shape) {
      case Shape::none:
        return nullptr;
      case Shape::list:
        return std::make_unique<vesk::core::xml::XmlList>();
      case Shape::namedLikeAnObject:
        return std::make_unique<NamedLikeAnObject>();
    }
    // Reached only for a value outside the three enumerators; without it control could run off the
    // end of a function that must return a value.
    return nullptr;
  }
  Shape shape;
};

TEST(XmlConverterDeviceModel, CommandsWithoutAnObjectFormAreLeftOut) {
  for (Shape shape : {Shape::none, Shape::list, Shape::namedLikeAnObject}) {
    CommandResult result;
    result.setCommand(ShapelessCommand(shape));
    EXPECT_EQ(text(*XmlConverter::commandResultToXml(result)), defaultResultText) << static_cast<int>(shape);
  }
}

TEST(XmlConverterDeviceModel, HistoryOldestFirstAndUnchanged) {
  vesk::core::CommandHistory history;
  EXPECT_EQ(text(*XmlConverter::commandHistoryToXml(history)), R"(<List category="commandHistory" maxSize="1" size="0"></List>)");
  history.setMaxSize(3);
  // Four results go into a history limited to three, so the one with code 1 falls out and 2, 3 and
  // 4 remain.
  for (int code : {1, 2, 3, 4}) {
    CommandResult result;
    result.setStatus(vesk::core::Status(0, code, "c"));
    history.add(result);
  }
  const auto list = XmlConverter::commandHistoryToXml(history);
  EXPECT_EQ(list->getAttribute("size"), "3");
  EXPECT_EQ(list->getAttribute("maxSize"), "3");
  ASSERT_EQ(list->items.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    // Item i must have code i + 2, from 2 for the first to 4 for the last. The closing quotation
    // mark is part of the search text, so 2 can't match 20.
    EXPECT_NE(text(*list->items[i]).find(R"(name="Code" value=")" + std::to_string(i + 2) + "\""), std::string::npos);
  }
  EXPECT_EQ(history.size(), 3u);
  EXPECT_EQ(history.getOldest().getStatus().getCode(), 2);
}

TEST(XmlConverterDeviceModel, BareDeviceHasItsAttributesAndThreeEmptyLists) {
  EXPECT_EQ(text(*XmlConverter::deviceToXml(vesk::core::Device())),
            R"(<Object category="device"><List category="commandSetList"></List>)"
            R"(<List category="commandPathList"></List><List category="partitionList"></List>)"
            R"(<Object category="attributeList"></Object></Object>)");
}

TEST(XmlConverterDeviceModel, SmallDeviceGolden) {
  vesk::core::Device device;
  device.setAttribute(Attribute(attributes::SerialNumber(), "S1"));
  device.addCommandPath(std::make_shared<FakePath>("nvme0"));
  device.setCommandSet("NVMe", "nvme0");
  vesk::core::AttributeMap partition;
  partition.setAttribute(Attribute(attributes::Path(), "C:"));
  device.addPartition(partition);
  vesk::core::DeviceManager manager;
  manager.addDevice(device);
  // Both attribute values have two characters and are written with size 3, one more than their
  // length. The partition holds its attribute Property directly, while the device wraps its own in
  // the attributeList Object. Adjacent literals join without a gap, so a blank between two
  // attributes has to stand inside a literal.
  EXPECT_EQ(vesk::core::toXmlString(*XmlConverter::deviceListToXml(manager)),
            R"(<?xml version="1.0" encoding="utf-8"?><List category="deviceList"><Object category="device">)"
            R"(<List category="commandSetList"><Object category="commandSet"><Property name="name" value="NVMe"/>)"
            R"(<Property name="commandPathName" value="nvme0"/></Object></List>)"
            R"(<List category="commandPathList"><Object category="commandPath"><Property name="name" value="nvme0"/>)"
            R"(<Property name="timeout" value="5"/></Object></List>)"
            R"(<List category="partitionList"><Object category="partition"><Property category="attribute" )"
            R"(displayName="Path" name="Path" size="3" type="string" value="C:"/></Object></List>)"
            R"(<Object category="attributeList"><Property category="attribute" displayName="Serial Number" )"
            R"(name="SerialNumber" size="3" type="string" value="S1"/></Object></Object></List>)");
}

}  // namespace
