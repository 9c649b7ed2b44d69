# The layers of Velmora, lowest first. Each folder is one library; its line names the folders
# whose headers it may include and whose libraries it links. The include test
# (cmake/check_layers.cmake) holds every source file to its folder's line.
#
#   platform, res   our layer in place of the Windows platform; resource ids and tables
#   base            services with no window: text, settings, program state, files
#   canvas          drawing on image surfaces and view coordinates, for tools and the view
#   engine          image processing, no Qt, each folder above the ones before it
#   window side     Qt widgets, each folder above the ones before it

set(VELMORA_ENGINE_FOLDERS pixel image formats document tools adjust effects)
set(VELMORA_WINDOW_FOLDERS view controls tooloptions dialogs palettes app)

# platform compiles in the string table and reads the id headers of res, which need no
# linking; res in turn uses the platform's types and links it.
set(VELMORA_USES_platform res)
set(VELMORA_LINKS_platform "")
set(VELMORA_USES_res platform)
set(VELMORA_USES_base platform res)
set(VELMORA_USES_canvas platform res base)

# The engine, one folder a line. Where a lower folder must reach a higher one at run time,
# the higher one registers with it (ARCHITECTURE.md names each registration).
set(VELMORA_USES_pixel platform res base canvas)
set(VELMORA_USES_image ${VELMORA_USES_pixel} pixel)
set(VELMORA_USES_formats ${VELMORA_USES_image} image)
set(VELMORA_USES_document ${VELMORA_USES_formats} formats)
set(VELMORA_USES_tools ${VELMORA_USES_document} document)
set(VELMORA_USES_adjust ${VELMORA_USES_tools} tools)
set(VELMORA_USES_effects ${VELMORA_USES_adjust} adjust)

set(below platform res base canvas ${VELMORA_ENGINE_FOLDERS})
foreach(folder IN LISTS VELMORA_WINDOW_FOLDERS)
    set(VELMORA_USES_${folder} ${below})
    list(APPEND below ${folder})
endforeach()
unset(below)

# spare holds components the program never creates; they may use anything.
set(VELMORA_USES_spare platform res base canvas ${VELMORA_ENGINE_FOLDERS}
    ${VELMORA_WINDOW_FOLDERS})
