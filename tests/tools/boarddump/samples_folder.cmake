# Included by the scripts that read the shared samples: BOARDS is their
# boards/ folder, below $ENV{KV_SAMPLES_DIR} when that is set, else below
# SAMPLES, the folder the build was configured with. When it is absent BOARDS
# is empty and one line names the folder; the test's SKIP_REGULAR_EXPRESSION
# then reports it as skipped.
if(NOT "$ENV{KV_SAMPLES_DIR}" STREQUAL "")
  set(SAMPLES "$ENV{KV_SAMPLES_DIR}")
endif()
set(BOARDS "${SAMPLES}/boards")
if(NOT IS_DIRECTORY "${BOARDS}")
  message("samples folder ${SAMPLES} not found: set KV_SAMPLES_DIR to the folder that holds boards/")
  set(BOARDS "")
endif()
