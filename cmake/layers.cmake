# The layers of Velmora, lowest first. Each folder is one library; its line names the folders
# whose headers it may include and whose libraries it links. The include test
# (cmake/check_layers.cmake) holds every source file to its folder's line.
#
#   platform, res   our layer in place of the Windows platform; resource ids and tables
#   base            services with no window: text, settings, program state, files
#   canvas          drawing on image surfaces and view coordinates, for tools and the view
#   engine          image processing, no Qt
#   window side     Qt widgets, each folder above the ones before it

set(VELMORA_ENGINE_FOLDERS image pixel document formats tools effects adjust)
set(VELMORA_WINDOW_FOLDERS view controls tooloptions dialogs palettes app)

# platform compiles in the string table and reads the id headers of res, which need no
# linking; res in turn uses the platform's types and links it.
set(VELMORA_USES_platform res)
set(VELMORA_LINKS_platform "")
set(VELMORA_USES_res platform)
set(VELMORA_USES_base platform res)
set(VELMORA_USES_canvas platform res base)

# The engine folders call each other both ways (images reach the document's undo and the
# format readers, the document composites through the pixel engine, the paint core reads the
# tools' brushes), so they link as one group, `velmora_engine`, and may include each other.
set(VELMORA_USES_engine platform res base canvas ${VELMORA_ENGINE_FOLDERS})
set(VELMORA_LINKS_engine platform res base canvas)

set(below platform res base canvas engine)
foreach(folder IN LISTS VELMORA_WINDOW_FOLDERS)
    set(VELMORA_USES_${folder} ${below} ${VELMORA_ENGINE_FOLDERS})
    set(VELMORA_LINKS_${folder} ${below})
    list(APPEND below ${folder})
endforeach()
unset(below)

# spare holds components the program never creates; they may use anything.
set(VELMORA_USES_spare platform res base canvas engine ${VELMORA_ENGINE_FOLDERS}
    ${VELMORA_WINDOW_FOLDERS})
set(VELMORA_LINKS_spare platform res base canvas engine ${VELMORA_WINDOW_FOLDERS})
