# krx_bench_bundle(<target> <bundle folder name>)
#   Copies the add-on's resource scripts and the headers they include into
#   ${CMAKE_CURRENT_BINARY_DIR}/<bundle folder name>/Contents/Resources, again whenever one changes,
#   before <target> is built (custom target <target>_resources). The program attaches the add-on with
#   that folder as its bundle path, given to it as KRX_BENCH_BUNDLE: the simulated host reads the
#   palette's resources from there.
function(krx_bench_bundle target bundle_name)
    set(resources_dir "${CMAKE_CURRENT_BINARY_DIR}/${bundle_name}/Contents/Resources")
    set(copied)
    foreach(file KorvexLumivo.grc KorvexLumivoDialogs.grc ResourceIds.hpp DialogItemIds.hpp)
        add_custom_command(
            OUTPUT "${resources_dir}/${file}"
            COMMAND "${CMAKE_COMMAND}" -E make_directory "${resources_dir}"
            COMMAND "${CMAKE_COMMAND}" -E copy_if_different "${PROJECT_SOURCE_DIR}/resources/${file}"
                    "${resources_dir}/${file}"
            DEPENDS "${PROJECT_SOURCE_DIR}/resources/${file}"
            VERBATIM)
        list(APPEND copied "${resources_dir}/${file}")
    endforeach()
    add_custom_target(${target}_resources DEPENDS ${copied})
    add_dependencies(${target} ${target}_resources)
    target_compile_definitions(${target} PRIVATE
        KRX_BENCH_BUNDLE="${CMAKE_CURRENT_BINARY_DIR}/${bundle_name}")
endfunction()
