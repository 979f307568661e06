# Start-up smoke test under a real X server: start the built program, wait
# for its window, keep a screenshot, then close it the way a user would with
# the keyboard (there is no window manager: File, Exit through their
# mnemonics) and check that the process ends with status 0.
if(ORVE_BUILD_UI)
  find_program(ORVE_XVFB_RUN xvfb-run REQUIRED)
  find_program(ORVE_XDOTOOL xdotool REQUIRED)
  find_program(ORVE_XWD xwd REQUIRED)
  add_test(NAME orve_smoke
    COMMAND ${ORVE_XVFB_RUN} -a -s "-screen 0 1280x1024x24" bash -c [=[
      orve="$1"; shot="$2"
      "$orve" & pid=$!
      # The window titled ORVE, as soon as it is mapped.
      wid=
      for i in $(seq 1 200); do
        wid=$(xdotool search --onlyvisible --name '^ORVE$' 2>/dev/null | head -n 1)
        [ -n "$wid" ] && break
        kill -0 "$pid" 2>/dev/null || { echo "orve ended before its window showed"; exit 1; }
        sleep 0.05
      done
      [ -n "$wid" ] || { echo "no window titled ORVE"; kill "$pid"; exit 1; }
      xwd -root -silent -out "$shot" && [ -s "$shot" ] || { echo "no screenshot"; kill "$pid"; exit 1; }
      echo "screenshot: $shot"
      xdotool windowfocus --sync "$wid"
      # Alt+F opens the File menu; wait for its popup, then X for Exit.
      xdotool key --clearmodifiers alt+f
      for i in $(seq 1 100); do
        [ "$(xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l)" -gt 1 ] && break
        sleep 0.05
      done
      xdotool key x
      for i in $(seq 1 200); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.05
      done
      if kill -0 "$pid" 2>/dev/null; then
        echo "orve still running after File, Exit"; kill "$pid"; exit 1
      fi
      wait "$pid"; status=$?
      echo "orve ended with status $status"
      exit "$status"
    ]=] orve_smoke $<TARGET_FILE:orve> ${CMAKE_CURRENT_BINARY_DIR}/orve_smoke.xwd)
  set_tests_properties(orve_smoke PROPERTIES TIMEOUT 60 RESOURCE_LOCK x_server
    ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_CURRENT_SOURCE_DIR}/data/ui/lsan.supp")
endif()
