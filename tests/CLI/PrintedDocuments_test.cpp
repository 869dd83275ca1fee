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
