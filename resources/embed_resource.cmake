# Writes OUTPUT, a C++ source that holds the bytes of INPUT as resource ID.
# cmake -DINPUT=file -DOUTPUT=file.cpp -DID=number -P embed_resource.cmake
file(READ "${INPUT}" hex HEX)
string(LENGTH "${hex}" hex_length)
math(EXPR size "${hex_length} / 2")
string(REGEX REPLACE "([0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f][0-9a-f])" "\\1\n" hex "${hex}")
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
# The closing zero keeps an empty file a valid array; it is not counted in the size.
file(WRITE "${OUTPUT}"
"#include \"resources/compiled_resources.h\"

namespace vandrel {
namespace resources {
namespace {
const unsigned char kBytes[] = {
${bytes}0x00};
}
extern const CompiledResource kResource${ID};
const CompiledResource kResource${ID} = {${ID}, kBytes, ${size}};
} // namespace resources
} // namespace vandrel
")
