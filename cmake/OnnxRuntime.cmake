# ONNX Runtime is not packaged by Debian 12: the shared library and the C API
# header come from the npm registry, pinned by third_party/onnxruntime's lockfile
# and installed into the build tree by scripts/fetch-onnxruntime.sh.
set(VALLIX_ORT_DIR "${CMAKE_BINARY_DIR}/onnxruntime")
if(NOT EXISTS "${VALLIX_ORT_DIR}/lib/libonnxruntime.so.1" OR NOT EXISTS "${VALLIX_ORT_DIR}/include/onnxruntime_c_api.h")
  message(STATUS "Fetching ONNX Runtime into ${VALLIX_ORT_DIR}")
  execute_process(COMMAND bash "${CMAKE_SOURCE_DIR}/scripts/fetch-onnxruntime.sh" "${VALLIX_ORT_DIR}"
                  RESULT_VARIABLE ort_result)
  if(NOT ort_result EQUAL 0)
    message(FATAL_ERROR "could not install ONNX Runtime (${ort_result})")
  endif()
endif()
add_library(onnxruntime SHARED IMPORTED GLOBAL)
set_target_properties(onnxruntime PROPERTIES
  IMPORTED_LOCATION "${VALLIX_ORT_DIR}/lib/libonnxruntime.so.1"
  IMPORTED_SONAME "libonnxruntime.so.1"
  INTERFACE_INCLUDE_DIRECTORIES "${VALLIX_ORT_DIR}/include")
set(CMAKE_BUILD_RPATH "${VALLIX_ORT_DIR}/lib")
