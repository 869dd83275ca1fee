/*
 * Turns one request document into the text of its reply. The request is parsed, its drives are
 * selected and a handler is chosen, which writes its output into a root object; the status is then
 * put in front of that output. A fault of the scenario is laid over the finished root, and only
 * then does the root become text. A fault thus changes what is reported, while the handler has
 * already run.
 */
#include "simulator/RequestHandler.h"

#include <algorithm>
#include <stdexcept>

#include "simulator/Document.h"
#include "simulator/Exchange.h"
#include "simulator/Statuses.h"
#include "vesk/core/XmlConverter.h"

namespace quillon::simulator {

namespace {

using vesk::core::Status;
using vesk::core::xml::XmlObject;
namespace JobStatus = vesk::interfaces::veski::JobStatus;

// Clearing first leaves exactly the three scenario texts, whatever properties the status object
// had before.
void fillStatus(XmlObject& status, const StatusTexts& texts) {
  status.properties.clear();
  appendProperty(status, "Category", texts.category);
  appendProperty(status, "Code", texts.code);
  appendProperty(status, "Message", texts.message);
}

void writeStatus(XmlObject& parent, const Status& status) {
  parent.objects.push_back(vesk::core::XmlConverter::statusToXml(status));
}

void writeStatus(XmlObject& parent, const StatusTexts& texts) {
  // Writing a default status first gives the object the form the converter makes; only its
  // properties are then replaced.
  writeStatus(parent, Status());
  fillStatus(*parent.objects.back(), texts);
}

// Every family's answers; one request feature name and method belongs to one family only.
const FeatureHandlers& featureHandlers() {
  // Built once, at the first call, and shared by all later requests.
  static const FeatureHandlers handlers = [] {
    FeatureHandlers all;
    for (const auto add : {addShowFeatures, addSetFeatures, addIdentifyFeatures, addMethodFeatures, addLogFeatures,
                           addEraseFeatures}) {
      // Each family fills a map of its own. If all wrote into one map, a key used twice would
      // silently replace the earlier handler; this way emplace notices it and the build throws.
      FeatureHandlers family;
      add(family);
      for (auto& [key, handler] : family) {
        if (!all.emplace(key, std::move(handler)).second) {
          throw std::logic_error("two families answer " + key.first + " " + key.second);
        }
      }
    }
    return all;
  }();
  return handlers;
}

Status answer(Exchange& exchange) {
  // The order decides which failure is reported: an unknown feature comes before a bad drive
  // selection, and both come before an unknown method.
  if (!exchange.model.knowsFeature(exchange.feature)) return JobStatus::invalidJobName();
  const Status selected = exchange.selectDrives();
  if (selected.getCode() != 0) return selected;
  const auto own = featureHandlers().find({exchange.feature, exchange.method});
  // A handler registered for this feature and method goes before the general ones below, which
  // serve the features that have none.
  if (own != featureHandlers().end()) return own->second(exchange);
  if (exchange.method == "GetProperties") return getCatalogueProperties(exchange);
  if (exchange.method == "SetProperty") return setCatalogueProperty(exchange);
  if (exchange.method == "Method") return runGenericMethod(exchange);
  return JobStatus::invalidMethodType();
}

// The reply to a request that cannot be answered at all.
Reply refused(const Status& status, XmlObject& root) {
  // The default Reply leaves changedDrives false, as nothing has touched the model yet.
  writeStatus(root, status);
  return Reply();
}

// Answers the request into root and puts the status object first among its objects; a failed
// request reports no output.
Reply answerInto(DriveModel& model, const Scenario& scenario, const std::string& text, XmlObject& root,
                 std::string& feature) {
  const std::unique_ptr<XmlObject> document = readObject(text);
  if (!document) return refused(text.empty() ? JobStatus::noInputXml() : JobStatus::invalidInput(), root);
  // A zero byte in a value ("&#0;") would cut the reply short wherever the value is echoed.
  if (vesk::core::toXmlString(*document).find('\0') != std::string::npos) return refused(JobStatus::invalidInput(), root);
  Exchange exchange(model, scenario, *document, root);
  // A request refused above leaves the name empty; handle still asks for a fault with it, so the
  // "*" entry of a scenario can apply to malformed requests too.
  feature = exchange.feature;
  const Status status = answer(exchange);
  if (status.getCode() != 0) root.objects.clear();
  writeStatus(root, status);
  // The status was appended last, and the rotation moves it to the front while the others keep
  // their order: A, B, status becomes status, A, B. applyFault relies on finding it there.
  std::rotate(root.objects.begin(), root.objects.end() - 1, root.objects.end());
  Reply reply;
  reply.changedDrives = exchange.changedDrives;
  return reply;
}

void applyFault(XmlObject& root, const FeatureFault& fault) {
  if (fault.status) {
    fillStatus(*root.objects.front(), *fault.status);  // the handler's own status object comes first
  }
  const bool touchesOutput = fault.nestedStatus || fault.healthScanStatusCode || !fault.outputObjects.empty() ||
                             !fault.dataObjects.empty() || fault.dropOwnOutput;
  // A fault that replaces only the status must leave the output as the handler made it.
  if (!touchesOutput) return;
  XmlObject& output = outputOf(root);
  // Clearing has to come before the additions below, or the fault's own objects would be lost as
  // well.
  if (fault.dropOwnOutput) output.objects.clear();
  if (fault.healthScanStatusCode) appendProperty(output, "HealthScanStatusCode", *fault.healthScanStatusCode);
  if (fault.nestedStatus) writeStatus(output, *fault.nestedStatus);
  for (const OutputObject& extra : fault.outputObjects) {
    XmlObject& object = appendObject(output, extra.name);
    object.setAttribute("key", extra.key);
    for (const auto& [name, value] : extra.properties) appendProperty(object, name, value);
  }
  for (const DataObject& data : fault.dataObjects) {
    XmlObject& object = appendObject(output, data.name);
    object.setAttribute("key", data.key);
    if (data.payload) appendProperty(object, "payload", *data.payload).setAttribute("category", "payload");
    if (data.status) writeStatus(object, *data.status);
  }
}

// Pads the reply with an object that no reader looks at.
void pad(XmlObject& root, std::size_t size) {
  const std::size_t current = vesk::core::toXmlString(root).size();
  // A reply that is already long enough stays as it is; nothing is cut.
  if (current >= size) return;
  XmlObject& padding = appendObject(root, "Padding");
  padding.setAttribute("category", "padding");
  // Measures the root with the still empty padding object and adds the length of an empty Fill
  // property. The rest is filled with one byte per letter: for a size of 1000 and 300 bytes so
  // far, 700 letters. If this frame alone passes the size, the fill is empty and the reply ends up
  // a little longer than asked.
  const std::size_t withFill = vesk::core::toXmlString(root).size() + std::string("<Property name=\"Fill\" value=\"\"/>").size();
  appendProperty(padding, "Fill", std::string(size > withFill ? size - withFill : 0, 'A'));
}

}  // namespace

std::string statusReply(const Status& status) {
  XmlObject root;
  writeStatus(root, status);
  return vesk::core::toXmlString(root);
}

Reply RequestHandler::handle(const std::string& requestText) {
  XmlObject root;
  std::string feature;
  Reply reply = answerInto(model, scenario, requestText, root, feature);
  const FeatureFault* fault = scenario.faultFor(feature);
  // The handler's changes to the drives stay, and changedDrives with them, even when the fault
  // reports a failure.
  if (fault != nullptr) {
    applyFault(root, *fault);
    reply.receive = fault->receive;
    reply.receiveStatus = fault->receiveStatus;
    // Padding comes after applyFault, so that the objects the fault added count towards the size.
    if (fault->receive == ReceiveFault::large) pad(root, fault->replySize);
  }
  reply.text = vesk::core::toXmlString(root);
  // Half a document ending in an open "<" is not well-formed XML, so parsing it must fail.
  if (reply.receive == ReceiveFault::unparsable) reply.text = reply.text.substr(0, reply.text.size() / 2) + "<";
  return reply;
}

}  // namespace quillon::simulator
