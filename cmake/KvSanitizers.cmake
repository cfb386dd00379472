# AddressSanitizer and UndefinedBehaviorSanitizer for the whole build.
# g++'s `undefined` leaves out float-cast-overflow, so it is named too.
if(KV_SANITIZE)
  set(kv_sanitize_flags
    -fsanitize=address,undefined,float-cast-overflow
    -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${kv_sanitize_flags})
  add_link_options(${kv_sanitize_flags})
endif()

# ThreadSanitizer, for a build by hand that looks for data races between the
# threads that call geometry; it cannot be combined with AddressSanitizer.
option(KV_SANITIZE_THREAD "Build with ThreadSanitizer (not with KV_SANITIZE)" OFF)
if(KV_SANITIZE_THREAD)
  if(KV_SANITIZE)
    message(FATAL_ERROR "KV_SANITIZE_THREAD and KV_SANITIZE exclude each other")
  endif()
  set(kv_sanitize_thread_flags -fsanitize=thread -fno-omit-frame-pointer)
  add_compile_options(${kv_sanitize_thread_flags})
  add_link_options(${kv_sanitize_thread_flags})
endif()
