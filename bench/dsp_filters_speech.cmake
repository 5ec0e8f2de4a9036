# The echo canceller on synthesized speech beside speexdsp's, in one run.
# Two talkers are rendered by espeak-ng into the build folder when the
# benchmark is built; without espeak-ng or speexdsp there is no benchmark.
find_program(ESPEAK_NG espeak-ng)
if(ESPEAK_NG AND SPEEXDSP_FOUND)
  set(speech_dir ${CMAKE_CURRENT_BINARY_DIR}/speech)
  set(speech_far_text
      "Guten Morgen. Ich wollte kurz über den Plan für die nächste Woche sprechen. Wir haben drei Termine beim Kunden, \
und der Bericht muss bis Donnerstag fertig sein. Kannst du mir sagen, ob die Zahlen aus dem letzten Quartal schon da sind? \
Dann könnten wir am Montag anfangen und am Mittwoch alles noch einmal in Ruhe durchgehen. Die Präsentation schicke ich dir \
heute Abend, und wenn dir etwas auffällt, schreib mir einfach eine kurze Nachricht.")
  set(speech_near_text
      "Ja, ich höre dich gut. Die Zahlen sind seit gestern da, aber die zweite Tabelle stimmt noch nicht ganz. \
Ich habe mit der Buchhaltung gesprochen, sie prüfen das bis morgen Mittag. Montag passt mir, Mittwoch eher nicht, \
da bin ich den ganzen Tag unterwegs. Vielleicht können wir uns am Dienstag früh noch einmal kurz abstimmen, \
bevor wir zum Kunden fahren, dann haben wir alles beisammen.")
  add_custom_command(
    OUTPUT ${speech_dir}/far.wav ${speech_dir}/near.wav
    COMMAND ${CMAKE_COMMAND} -E make_directory ${speech_dir}
    COMMAND ${ESPEAK_NG} -v de+m3 -w ${speech_dir}/far.wav "${speech_far_text}"
    COMMAND ${ESPEAK_NG} -v de+f3 -w ${speech_dir}/near.wav "${speech_near_text}"
    COMMENT "Rendering the talkers of the echo benchmark"
    VERBATIM)
  add_custom_target(dsp_filters_speech_audio DEPENDS ${speech_dir}/far.wav ${speech_dir}/near.wav)
  velorin_bench(dsp_filters_speech_bench SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/dsp_filters_speech.cpp
                LIBS ostrel_dsp_filters ostrel_dsp_neural velorin_hal PkgConfig::SPEEXDSP)
  add_dependencies(dsp_filters_speech_bench dsp_filters_speech_audio)
  target_compile_definitions(dsp_filters_speech_bench PRIVATE VELORIN_SPEECH_DIR="${speech_dir}")
endif()
