#pragma once

// The shared libraries an ELF file names as its dependencies (its DT_NEEDED entries), read
// from the file itself so that no tool of the machine is needed.

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace quillon::test {

// Empty when the file is not a 64-bit ELF file or has no dynamic section.
inline std::vector<std::string> neededLibraries(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  std::vector<std::string> needed;
  const auto fits = [&](std::uint64_t offset, std::uint64_t size) {
    return offset <= bytes.size() && size <= bytes.size() - offset;
  };
  Elf64_Ehdr header;
  if (!fits(0, sizeof header)) return needed;
  std::memcpy(&header, bytes.data(), sizeof header);
  if (std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 || header.e_ident[EI_CLASS] != ELFCLASS64) return needed;

  std::vector<Elf64_Phdr> segments;
  for (std::uint16_t i = 0; i < header.e_phnum; ++i) {
    Elf64_Phdr segment;
    const std::uint64_t at = header.e_phoff + std::uint64_t{i} * sizeof segment;
    if (!fits(at, sizeof segment)) return needed;
    std::memcpy(&segment, bytes.data() + at, sizeof segment);
    segments.push_back(segment);
  }
  // Addresses in the dynamic section are virtual; the loadable segments map them to the file.
  const auto fileOffset = [&](std::uint64_t address, std::uint64_t& offset) {
    for (const auto& segment : segments) {
      if (segment.p_type == PT_LOAD && address >= segment.p_vaddr && address - segment.p_vaddr < segment.p_filesz) {
        offset = segment.p_offset + (address - segment.p_vaddr);
        return true;
      }
    }
    return false;
  };
  for (const auto& segment : segments) {
    if (segment.p_type != PT_DYNAMIC || !fits(segment.p_offset, segment.p_filesz)) continue;
    std::vector<Elf64_Dyn> entries(segment.p_filesz / sizeof(Elf64_Dyn));
    std::memcpy(entries.data(), bytes.data() + segment.p_offset, entries.size() * sizeof(Elf64_Dyn));
    std::uint64_t strings = 0;
    for (const auto& entry : entries) {
      if (entry.d_tag == DT_STRTAB && !fileOffset(entry.d_un.d_ptr, strings)) return needed;
    }
    for (const auto& entry : entries) {
      if (entry.d_tag != DT_NEEDED) continue;
      const std::uint64_t at = strings + entry.d_un.d_val;
      if (!fits(at, 1)) return needed;
      needed.emplace_back(bytes.c_str() + at, strnlen(bytes.data() + at, bytes.size() - at));
    }
  }
  return needed;
}

}  // namespace quillon::test
