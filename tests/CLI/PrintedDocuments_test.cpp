// What the program prints with -o json and -o nvmxml, run as a user types it: one document that
// the readers take, whatever the command's result, empty ones included.

#include <string>
#include <vector>

#include "CLI/DeviceCommands.h"
#include "support/ParserCheck.h"

namespace quillon::test {
namespace {

using PrintedDocument = DeviceCommandTest;

TEST_F(PrintedDocument, EveryResultIsOneDocumentInEachForm) {
  const struct {
    std::vector<std::string> before;  // the words before the output option
    std::vector<std::string> after;
    int status;
  } cases[] = {
      {{"show"}, {"-korvossd", "0"}, 0},
      {{"show"}, {"-korvossd", "99"}, 3},
      {{"show"}, {"-system"}, 0},
      {{"set"}, {"-system", "EnableLog=false"}, 0},
      {{"help"}, {}, 0},
      // Nothing to print: the release of the event log context.
      {{"dump"}, {"-korvossd", "0", "-persistenteventlog", "release"}, 0},
  };
  for (const auto& c : cases) {
    for (const std::string form : {"json", "nvmxml"}) {
      std::vector<std::string> words = c.before;
      words.insert(words.end(), {"-o", form});
      words.insert(words.end(), c.after.begin(), c.after.end());
      const std::string line = vesk::core::join(words, " ");
      const ProgramRun printed = run(words);
      EXPECT_EQ(printed.status, c.status) << line;
      EXPECT_TRUE(form == "json" ? parsesAsJson(printed.out) : parsesAsXml(printed.out)) << line << "\n" << printed.out;
    }
  }
}

TEST_F(PrintedDocument, NothingToPrintIsAnEmptyDocument) {
  const std::string release = "-korvossd 0 -persistenteventlog release";
  EXPECT_EQ(run("dump -o json " + release).out, "{\n}\n");
  EXPECT_EQ(run("dump -o nvmxml " + release).out,
            "<?xml version=\"1.0\" standalone=\"yes\" ?>\n<quillon>\n</quillon>\n\n");
  EXPECT_EQ(run("dump " + release).out, "");
}

// JSON readers keep one value of a key: where one object holds several entries of a key, the
// document holds the key once, with every value.
TEST_F(PrintedDocument, TheNamespaceIdentifiersAreOneArray) {
  for (const char* line : {"delete -force -korvossd 1 -namespace 1", "create -korvossd 1 -namespace Size=1000",
                           "create -korvossd 1 -namespace Size=1000", "attach -korvossd 1 -namespace 1",
                           "attach -korvossd 1 -namespace 2"}) {
    ASSERT_EQ(run(line).status, 0) << line;
  }
  const struct {
    const char* which;
    const char* list;
  } cases[] = {{"allocated", "Allocated Namespace ID List"}, {"attached", "Active Namespace ID List"}};
  for (const auto& c : cases) {
    const ProgramRun shown = run(std::string("show -output json -korvossd 1 -identify -namespace ") + c.which);
    EXPECT_EQ(shown.status, 0) << c.which;
    EXPECT_EQ(shown.err, "") << c.which;
    EXPECT_EQ(shown.out, "{\n\t\"Korvo SSD 1\":\n\t{\n\t\t\"" + std::string(c.list) +
                             "\":\n\t\t{\n\t\t\t\"NamespaceId\":[1,2]\n\t\t}\n\t}\n}\n")
        << c.which;
    EXPECT_TRUE(parsesAsJson(shown.out)) << shown.out;
  }
}

TEST_F(PrintedDocument, EveryFailedDataObjectKeepsItsError) {
  useScenario(R"({"features": {"Nlog": {"dataObjects": [
      {"name": "nlog", "key": "failed", "status": {"category": "10", "code": "231", "message": "Failed to retrieve."}},
      {"name": "nlog", "key": "again", "status": {"category": "10", "code": "232", "message": "The drive is busy."}}]}}})");
  const ProgramRun dumped = run("dump -output json -korvossd 0 -nlog");
  EXPECT_EQ(dumped.status, 3);
  EXPECT_EQ(dumped.err, "");
  EXPECT_EQ(dumped.out,
            "{\n\t\"nlog_SIMNV0000000001\":\"Successfully written nlog data to nlog_SIMNV0000000001.bin\",\n"
            "\t\"Error\":[\"Failed to retrieve.\",\"The drive is busy.\"]\n}\n");
  EXPECT_TRUE(parsesAsJson(dumped.out)) << dumped.out;
}

// The parse of a saved log whose reply holds a second data object of the drive's name and key.
TEST_F(PrintedDocument, DataObjectsOfOneNameAndKeyKeepEveryValue) {
  ASSERT_EQ(run("dump -destination pel.bin -korvossd 1 -persistenteventlog read NewContext=true").status, 0);
  useScenario(R"({"features": {"PersistentEventLogParse": {"dataObjects": [
      {"name": "persistenteventlog", "key": "SIMNV0000000002"}]}}})");
  const std::string written = "Successfully written persistenteventlog data to pel.txt";
  const ProgramRun saved = run("show -output json -source pel.bin -destination pel.txt -persistenteventlog");
  EXPECT_EQ(saved.status, 0);
  EXPECT_EQ(saved.err, "");
  EXPECT_EQ(saved.out, "{\n\t\"persistenteventlog_SIMNV0000000002\":[\"" + written + "\",\"" + written + "\"]\n}\n");
  EXPECT_TRUE(parsesAsJson(saved.out)) << saved.out;

  const ProgramRun shown = run("show -output json -source pel.bin -persistenteventlog");
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.err, "");
  EXPECT_EQ(shown.out.rfind("{\n\t\"persistenteventlog SIMNV0000000002\":[\n\t{\n\t\t\"Log Identifier\":\"0x0D\",\n", 0),
            0u)
      << shown.out;
  EXPECT_TRUE(vesk::core::endsWith(shown.out, "\n\t},\n\t{\n\t}\n\t]\n}\n", false)) << shown.out;
  EXPECT_TRUE(parsesAsJson(shown.out)) << shown.out;
}

// Element names from display names keep to ASCII, which expat (Python's xml.etree) reads too.
TEST_F(PrintedDocument, ElementNamesAreReadByEveryXmlReader) {
  const std::string names = "temp \xC2\xB0" "C \xE2\x82\xAC,EnableLog";
  const ProgramRun shown = run({"show", "-o", "nvmxml", "-display", names, "-system"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out,
            "<RootList>\n<Korvo_Quillon_Configuration_File>\n\t<EnableLog>false</EnableLog>\n"
            "\t<temp__C__>Property does not exist.</temp__C__>\n</Korvo_Quillon_Configuration_File>\n</RootList>\n\n");
  EXPECT_TRUE(parsesAsXml(shown.out));
}

}  // namespace
}  // namespace quillon::test
