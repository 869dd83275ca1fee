#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "simulator/DriveModel.h"
#include "simulator/Scenario.h"
#include "vesk/core/Attribute.h"
#include "vesk/core/Status.h"
#include "vesk/core/XmlObject.h"

namespace quillon::simulator {

// One request being answered: what it asks, the drives it addresses, and the reply's root, into
// which a feature handler writes its output. The status object is added when the answer is done.
class Exchange {
 public:
  // The reply is written into the given root.
  Exchange(DriveModel& model, const Scenario& scenario, const vesk::core::xml::XmlObject& request,
           vesk::core::xml::XmlObject& reply);

  DriveModel& model;
  const Scenario& scenario;
  const vesk::core::xml::XmlObject& request;
  const std::string feature;  // the request's "name"
  const std::string method;   // its "type"
  // The addressed drives, each once, in request order; every drive when the request names none.
  std::vector<Drive*> drives;
  bool namedDrives = false;
  // The request's "Properties" object, or null.
  const vesk::core::xml::XmlObject* inputProperties = nullptr;
  vesk::core::xml::XmlObject& reply;
  bool changedDrives = false;  // the state file must be written

  // Finds the named drives; a failure when a Devices list is malformed or names no drive.
  vesk::core::Status selectDrives();

  // The root's request properties by exact name: whether one is there, the value of the first
  // ("" when none), the values of all in order.
  bool has(const std::string& name) const;
  std::string value(const std::string& name) const;
  std::vector<std::string> values(const std::string& name) const;
  // Whether the property is there with the value "true", case ignored.
  bool isTrue(const std::string& name) const;

  // The reply's output object, made on first use.
  vesk::core::xml::XmlObject& output();
};

// The reply root's output object, made on first use.
vesk::core::xml::XmlObject& outputOf(vesk::core::xml::XmlObject& reply);

// A drive's value of a property as an attribute of the property's type, as a reply reports it;
// nothing when the type cannot hold it.
std::optional<vesk::core::Attribute> driveAttribute(const PropertyDefinition& definition, const Drive& drive);

// A drive's values of some properties as the attribute list of its output, keyed
// "Korvo SSD <index>"; a value its type cannot hold is left out.
std::unique_ptr<vesk::core::xml::XmlObject> attributeList(const std::vector<const PropertyDefinition*>& definitions,
                                                          const Drive& drive);

// The generic answers: the catalogue's properties of the feature per drive, one property set on
// one drive, and a method that succeeds on every addressed drive (a payload per drive for a dump).
vesk::core::Status getCatalogueProperties(Exchange& exchange);
vesk::core::Status setCatalogueProperty(Exchange& exchange);
// The same with the drive's own check of the value (its text by the property's type): the check
// may turn it into the form the drive reports, or refuse it with the drive's status.
using ValueCheck = std::function<vesk::core::Status(const Drive& drive, std::string& value)>;
vesk::core::Status setCatalogueProperty(Exchange& exchange, const ValueCheck& check);
vesk::core::Status runGenericMethod(Exchange& exchange);

// The stand-in's own answer to one request feature name and method; the families of request
// features register theirs, the rest get the generic answers.
using FeatureHandler = std::function<vesk::core::Status(Exchange&)>;
using FeatureHandlers = std::map<std::pair<std::string, std::string>, FeatureHandler>;

// Each family of request features adds its handlers (the units of the same names).
void addShowFeatures(FeatureHandlers& handlers);
void addSetFeatures(FeatureHandlers& handlers);
void addIdentifyFeatures(FeatureHandlers& handlers);
void addMethodFeatures(FeatureHandlers& handlers);
void addLogFeatures(FeatureHandlers& handlers);
void addEraseFeatures(FeatureHandlers& handlers);

}  // namespace quillon::simulator
