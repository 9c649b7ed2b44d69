# cmake -DOUTPUT=file.cpp -DPICTURES="a.png;b.jpg" -P embed_pictures.cmake
# Writes the pictures' bytes as arrays and the table that built_in_pictures.cpp searches.
# 16 bytes a line (CMake's expressions have no counted repeats).
string(REPEAT "0x..," 16 line)
set(arrays "")
set(entries "")
set(index 0)
foreach(picture IN LISTS PICTURES)
    get_filename_component(name ${picture} NAME)
    file(READ ${picture} hex HEX)
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(REGEX REPLACE "(${line})" "\\1\n    " bytes "${bytes}")
    string(APPEND arrays "const unsigned char kPicture${index}[] = {\n    ${bytes}\n};\n")
    string(APPEND entries "    {\"${name}\", kPicture${index}, sizeof kPicture${index}},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE ${OUTPUT}
"// Written by res/pictures/embed_pictures.cmake from res/pictures; do not edit.
#include \"res/built_in_pictures.h\"

namespace {
${arrays}} // namespace

extern const EmbeddedPicture kEmbeddedPictures[] = {
${entries}};
extern const std::size_t kEmbeddedPictureCount = std::size(kEmbeddedPictures);
")
