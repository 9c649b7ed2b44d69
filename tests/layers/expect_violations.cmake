# Runs the layer check over the planted tree and fails unless it rejects exactly the
# wrong-way includes planted there, naming each file and include.
execute_process(COMMAND ${CMAKE_COMMAND} -DROOT=${FIXTURE} -P ${CHECKER}
                RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(result EQUAL 0)
    message(FATAL_ERROR "the layer check passed a tree with wrong-way includes:\n${out}")
endif()
set(expected
    "image/wrong_way.h: includes \"app/shell/MainFrame.h\", but image/ may not use app/"
    "pixel/uses_qt.cpp: includes <QImage>, but pixel/ stays free of Qt"
    "base/reaches_up.cpp: includes \"document/ImageDoc.h\", but base/ may not use document/"
    "pixel/reaches_image.cpp: includes \"image/DibImage.h\", but pixel/ may not use image/"
    "image/reaches_document.cpp: includes \"document/ImageDoc.h\", but image/ may not use document/"
    "formats/reaches_tools.cpp: includes \"tools/brush_record.h\", but formats/ may not use tools/"
    "6 include(s) cross the layers the wrong way")
foreach(line IN LISTS expected)
    string(FIND "${out}" "${line}" at)
    if(at EQUAL -1)
        message(FATAL_ERROR "missing from the layer check's report: ${line}\n${out}")
    endif()
endforeach()
