#pragma once

#include <memory>
#include <string>

namespace vesk::core {

namespace xml {
class XmlElement;
}

// One device command as the device model sees it: the command set that can carry it and its name.
// Concrete commands add their own fields and forms.
class Command {
 public:
  Command(const std::string& commandSet, const std::string& name) : commandSet(commandSet), name(name) {}
  virtual ~Command() = default;

  virtual std::unique_ptr<Command> clone() const = 0;
  virtual std::string toString() const = 0;
  virtual std::unique_ptr<xml::XmlElement> toXml() const = 0;
  // Takes over the base fields; a concrete command calls it when it copies itself.
  virtual void copy(const Command& other) {
    commandSet = other.getCommandSet();
    name = other.getName();
  }

  std::string getCommandSet() const { return commandSet; }
  std::string getName() const { return name; }

 protected:
  Command(const Command&) = default;
  Command& operator=(const Command&) = default;

 private:
  std::string commandSet;
  std::string name;
};

// Protocol-specific completion data that a command path may attach to a command's result.
class ProtocolResult {
 public:
  virtual ~ProtocolResult() = default;
  virtual std::unique_ptr<ProtocolResult> clone() const = 0;
  virtual std::string toString() const = 0;
  virtual std::unique_ptr<xml::XmlElement> toXml() const = 0;

 protected:
  ProtocolResult() = default;
  ProtocolResult(const ProtocolResult&) = default;
  ProtocolResult& operator=(const ProtocolResult&) = default;
};

}  // namespace vesk::core
