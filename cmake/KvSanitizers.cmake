# AddressSanitizer and UndefinedBehaviorSanitizer for the whole build.
# g++'s `undefined` leaves out float-cast-overflow, so it is named too.
if(KV_SANITIZE)
  set(kv_sanitize_flags
    -fsanitize=address,undefined,float-cast-overflow
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${kv_sanitize_flags})
  add_link_options(${kv_sanitize_flags})
endif()
