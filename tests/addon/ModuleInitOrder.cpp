/*
 * Reads a whole module file into memory and walks its 64-bit ELF structures to list the
 * .init_array entries by name. The header is checked first, then every section header is copied
 * out. One pass over the sections remembers the last SHT_INIT_ARRAY section and fills an
 * address-to-name map from the function symbols of every symbol table, taking each name from the
 * string table that the table's sh_link points at. Each 8-byte init-array slot is then looked up
 * in that map, and its address in hex stands in when no function has that address.
 */
#include "tests/addon/ModuleInitOrder.hpp"

#include <elf.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace krx::test {

namespace {

// Copies a T out of bytes only when all sizeof(T) bytes lie inside. The check subtracts rather
// than adding offset + sizeof(T), so a huge offset cannot wrap around. For example, with 10 bytes,
// offset 8 and a 4-byte T, 10 - 8 = 2 < 4, so it returns false and leaves value untouched.
template <typename T>
bool readAt(const std::string& bytes, std::uint64_t offset, T* value) {
    if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) {
        return false;
    }
    std::memcpy(value, bytes.data() + offset, sizeof(T));
    return true;
}

}  // namespace

std::vector<std::string> moduleInitOrder(const std::string& modulePath) {
    std::ifstream in(modulePath, std::ios::binary);
    // An unopenable path yields an empty string, which the header read below rejects with an empty
    // result.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Elf64_Ehdr header{};
    if (!readAt(bytes, 0, &header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0 ||
        header.e_ident[EI_CLASS] != ELFCLASS64) {
        return {};
    }
    // An e_shnum of zero gives no sections, hence no init array and an empty list.
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (std::size_t i = 0; i < sections.size(); ++i) {
        // Any section header that reaches past the end of the file ends the whole call with an
        // empty list.
        if (!readAt(bytes, header.e_shoff + i * sizeof(Elf64_Shdr), &sections[i])) {
            return {};
        }
    }

    std::map<std::uint64_t, std::string> functions;
    const Elf64_Shdr* initArray = nullptr;
    for (const Elf64_Shdr& section : sections) {
        // When several init-array sections exist, the last one in section order is the one read.
        if (section.sh_type == SHT_INIT_ARRAY) {
            initArray = &section;
        }
        if (section.sh_type != SHT_SYMTAB || section.sh_link >= sections.size()) {
            continue;
        }
        const Elf64_Shdr& names = sections[section.sh_link];
        // Steps one Elf64_Sym at a time; the <= bound skips a trailing partial entry.
        for (std::uint64_t at = section.sh_offset;
             at + sizeof(Elf64_Sym) <= section.sh_offset + section.sh_size; at += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol{};
            if (readAt(bytes, at, &symbol) && ELF64_ST_TYPE(symbol.st_info) == STT_FUNC &&
                symbol.st_name < names.sh_size) {
                // A later function symbol at the same address replaces the earlier name, so each
                // address keeps one name.
                functions[symbol.st_value] = bytes.c_str() + names.sh_offset + symbol.st_name;
            }
        }
    }
    if (initArray == nullptr) {
        return {};
    }

    std::vector<std::string> order;
    // Each slot is 8 bytes, the size of a 64-bit address, read in file byte order.
    for (std::uint64_t at = initArray->sh_offset; at + 8 <= initArray->sh_offset + initArray->sh_size;
         at += 8) {
        std::uint64_t address = 0;
        readAt(bytes, at, &address);
        const auto named = functions.find(address);
        if (named != functions.end()) {
            order.push_back(named->second);
        } else {
            std::ostringstream hex;
            hex << std::hex << address;
            order.push_back(hex.str());
        }
    }
    return order;
}

}  // namespace krx::test
