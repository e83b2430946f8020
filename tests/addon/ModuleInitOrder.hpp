#pragma once

#include <string>
#include <vector>

namespace krx::test {

// The functions a loaded module runs at program load, in the order it runs them: the entries of the
// module file's .init_array, named through its symbol table (a TU's initializer of its global objects
// is "_GLOBAL__sub_I_<file>"). An entry without a name appears as its address in hex. Empty when the
// file is no 64-bit ELF file with those sections. Global objects are destroyed at unload in the
// reverse order of their construction, so this order also fixes the order of their destructors.
std::vector<std::string> moduleInitOrder(const std::string& modulePath);

}  // namespace krx::test
