#pragma once

// What the stand-in's targets check of it: a reply read as the tool reads it, a state file read
// back into the drives it was written from, and the scratch folder holding nothing but what the
// target and the stand-in may write there.

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>

#include <boost/filesystem.hpp>

#include "CLI/reply_converter/ReplyConverter.h"
#include "fuzz/FuzzSupport.h"
#include "simulator/DriveModel.h"
#include "simulator/StateFile.h"
#include "vesk/core/File.h"
#include "vesk/core/XmlConverter.h"
#include "vesk/core/XmlObject.h"

namespace quillon::fuzz {

// The reply is a document the tool's reader accepts, with the one status object at its top that
// the tool takes the reply's status from.
inline void checkReplyReadable(const std::string& text) {
  namespace names = vesk::core::XmlVocabulary;
  const auto reply = vesk::core::XmlConverter::toXml(text);
  check(reply != nullptr);
  check(reply->find(vesk::core::xml::XmlObject::elementName, names::category, names::status, cli::replyStatusDepth)
            .size() == 1);
}

// Every drive alike in all that the state file keeps of it.
inline bool sameDrives(const simulator::DriveModel& one, const simulator::DriveModel& other) {
  return std::equal(one.drives().begin(), one.drives().end(), other.drives().begin(), other.drives().end(),
                    [](const simulator::Drive& a, const simulator::Drive& b) {
                      return a.boot == b.boot && a.values == b.values && a.namespaces == b.namespaces &&
                             a.firmwareSlots == b.firmwareSlots && a.partitions == b.partitions &&
                             a.activeFirmwareSlot == b.activeFirmwareSlot;
                    });
}

// The state the stand-in writes of `model` at `path` reads back, into the drives it starts with
// before it reads a state (`start`), as the same drives. A state that would not read back the
// stand-in does not write.
inline void checkStateKept(const simulator::DriveModel& model, simulator::DriveModel start,
                           const boost::filesystem::path& path) {
  std::string error;
  if (!simulator::saveState(path.string(), model, error)) return;
  check(simulator::loadState(path.string(), start, error));
  check(sameDrives(model, start));
}

// A state file that the stand-in wrote reads back as the state it was written from: the drives
// read from it keep, and they write the same file again (at `again`).
inline void checkStateReadsBack(const boost::filesystem::path& written, const simulator::DriveModel& start,
                                const boost::filesystem::path& again) {
  simulator::DriveModel read = start;
  std::string error;
  check(simulator::loadState(written.string(), read, error));
  checkStateKept(read, start, again);
  check(vesk::core::File::readText(again.string()) == vesk::core::File::readText(written.string()));
}

// The folder holds no entry but the named ones (which may be missing).
inline void checkHoldsOnly(const boost::filesystem::path& folder, const std::set<std::string>& names) {
  for (boost::filesystem::directory_iterator it(folder), end; it != end; ++it) {
    check(names.count(it->path().filename().string()) == 1);
  }
}

// The folder holds nothing but regular files, which the stand-in writes where a request names them.
inline void checkHoldsFilesOnly(const boost::filesystem::path& folder) {
  for (boost::filesystem::directory_iterator it(folder), end; it != end; ++it) {
    check(boost::filesystem::symlink_status(it->path()).type() == boost::filesystem::regular_file);
  }
}

// Empties the folder, so each input starts from the same files.
inline void empty(const boost::filesystem::path& folder) {
  for (boost::filesystem::directory_iterator it(folder), end; it != end; ++it) {
    boost::filesystem::remove_all(it->path());
  }
}

}  // namespace quillon::fuzz
