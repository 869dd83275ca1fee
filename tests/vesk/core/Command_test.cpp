/*
 * Tests the base classes of commands and protocol results through two small concrete types. copy
 * transfers just the fields the base class knows, whereas clone goes through the concrete copy
 * constructor and so keeps the derived field too. For XML, the converter is expected to hand back
 * what the object's own toXml produces, and text() turns such an element into a string for
 * comparison.
 */
#include "vesk/core/Command.h"

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "vesk/core/XmlConverter.h"
#include "vesk/core/XmlObject.h"

namespace {

using vesk::core::Command;
using vesk::core::ProtocolResult;
using vesk::core::XmlConverter;

// A concrete command with a field of its own.
class FakeCommand : public Command {
 public:
  FakeCommand(const std::string& commandSet, const std::string& name, int opcode)
      : Command(commandSet, name), opcode(opcode) {}

  std::unique_ptr<Command> clone() const override { return std::make_unique<FakeCommand>(*this); }
  std::string toString() const override { return getName() + " " + std::to_string(opcode); }
  std::unique_ptr<vesk::core::xml::XmlElement> toXml() const override {
    auto object = std::make_unique<vesk::core::xml::XmlObject>();
    object->setAttribute("name", getName());
    // The name is set first, yet the expected text further down lists commandSet first, so the
    // output does not follow the order of these calls. The opcode is left out of the XML.
    object->setAttribute("commandSet", getCommandSet());
    return object;
  }

  int opcode;
};

class FakeResult : public ProtocolResult {
 public:
  std::unique_ptr<ProtocolResult> clone() const override { return std::make_unique<FakeResult>(*this); }
  std::string toString() const override { return "fake"; }
  std::unique_ptr<vesk::core::xml::XmlElement> toXml() const override {
    auto object = std::make_unique<vesk::core::xml::XmlObject>();
    object->setAttribute("category", "protocolResult");
    return object;
  }
};

std::string text(const vesk::core::xml::XmlElement& element) {
  std::string out;
  element.toXml(out);
  return out;
}

TEST(Command, CopyTakesOverOnlyTheBaseFields) {
  FakeCommand target("NVMe", "Identify", 6);
  const FakeCommand source("ATA", "SmartRead", 0xB0);
  target.copy(source);
  EXPECT_EQ(target.getCommandSet(), "ATA");
  EXPECT_EQ(target.getName(), "SmartRead");
  // opcode belongs to the derived class, so it stays 6 and does not become 176.
  EXPECT_EQ(target.opcode, 6);
}

TEST(Command, EmptyTextsStayEmptyAndGettersReturnCopies) {
  const FakeCommand command("", "", 1);
  std::string set = command.getCommandSet();
  std::string name = command.getName();
  EXPECT_EQ(set, "");
  EXPECT_EQ(name, "");
  set += "changed";
  name += "changed";
  EXPECT_EQ(command.getCommandSet(), "");
  EXPECT_EQ(command.getName(), "");
}

TEST(Command, CloneKeepsTheConcreteCommand) {
  const FakeCommand command("NVMe", "GetLogPage", 2);
  const std::unique_ptr<Command> copy = command.clone();
  // Through the base pointer toString still reaches the derived type with its opcode of 2, which a
  // sliced copy could not do.
  EXPECT_EQ(copy->toString(), "GetLogPage 2");
  EXPECT_EQ(copy->getCommandSet(), "NVMe");
}

TEST(Command, ConverterReturnsTheObjectsOwnXmlForm) {
  const FakeCommand command("NVMe", "Identify", 6);
  EXPECT_EQ(text(*XmlConverter::commandToXml(command)), text(*command.toXml()));
  // The literal pins the exact text; the comparison above would still pass if both sides changed
  // together.
  EXPECT_EQ(text(*XmlConverter::commandToXml(command)), R"(<Object commandSet="NVMe" name="Identify"></Object>)");
  const FakeResult result;
  EXPECT_EQ(text(*XmlConverter::protocolResultToXml(result)), R"(<Object category="protocolResult"></Object>)");
}

}  // namespace
