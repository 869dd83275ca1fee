#pragma once

// The request documents of the features library: a root Object named after the request feature
// and typed with the method, an optional "Scan", the request properties, one "Devices" list per
// drive and the "Properties" object of values to assign. Nothing is checked here; the library
// refuses what it does not know in its reply.

#include <memory>
#include <string>

#include "vesk/core/Attribute.h"
#include "vesk/core/XmlObject.h"

namespace vesk::interfaces::veski {

// A non-empty identifier adds one "Devices" list whose identifier kind is chosen from the text:
// digits only "Index", "bootdrive" in any case "BootDrive", a device path "Path", else
// "SerialNumber". A path that begins with "PHYSICALDRIVE" gets the "\\.\" prefix, in the request
// and in the caller's text.
std::unique_ptr<core::xml::XmlObject> buildJobRequest(const std::string& feature, const std::string& method,
                                                      bool scan, std::string& identifier);
// The same with the identifier kind given: the text is neither classified nor changed.
std::unique_ptr<core::xml::XmlObject> buildJobRequest(const std::string& feature, const std::string& method,
                                                      bool scan, const std::string& identifier,
                                                      const std::string& kind);

// Appends the definition's Property with the value text to the root's properties.
void addRequestProperty(core::xml::XmlObject& request, const core::Attribute& definition, const std::string& value);
// Appends one more "Devices" list; an empty identifier adds nothing.
void addDeviceIdentifier(core::xml::XmlObject& request, const std::string& identifier, const std::string& kind);
// Appends the attribute with its own value to the "Properties" object, made when there is none.
void addToPropertiesObject(core::xml::XmlObject& request, const core::Attribute& attribute);

}  // namespace vesk::interfaces::veski
