#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Payloads that a scenario gives by size and seed instead of by text, so that a reply can carry
// hundreds of megabytes the stand-in never holds: the reply text keeps a mark where a payload's
// hexadecimal text goes, and that text is made straight into the receiver's buffer.
namespace quillon::simulator {

struct GeneratedPayload {
  std::uint64_t size = 0;  // bytes; the text has two digits per byte
  std::uint64_t seed = 0;
};

// Where a generated payload's text goes in a reply text.
struct GeneratedText {
  std::size_t offset = 0;
  GeneratedPayload payload;
};

// What the reply tree holds in place of a generated payload's text until the reply is written.
constexpr char generatedPayloadMark[] = "\x01generated payload\x01";

// The payload's bytes: the same size and seed always give the same bytes.
std::vector<std::uint8_t> generatedBytes(const GeneratedPayload& payload);

// Takes the marks out of the reply text, in order, one per payload; false, with the text
// unchanged, when the text holds another number of marks.
bool placeGeneratedPayloads(std::string& text, const std::vector<GeneratedPayload>& payloads,
                            std::vector<GeneratedText>& placed);

// The whole reply: the text with every payload's upper-case digits at its offset.
std::uint64_t replyLength(const std::string& text, const std::vector<GeneratedText>& generated);
void writeReply(const std::string& text, const std::vector<GeneratedText>& generated, std::uint8_t* out);

}  // namespace quillon::simulator
