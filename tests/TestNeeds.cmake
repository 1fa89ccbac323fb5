# Read by CTest after the tests were listed: labels each test by what it needs and keeps tests
# that share something from running at the same time. The names come from the test program
# (ZANDREL_TESTS); a new suite gets its labels from its name, so name suites for what they use.
#
# Labels (ctest -L / -LE):
#   display  opens windows (every other test still starts the toolkit, which needs an X server,
#            but shows nothing)
#   mpd      starts a private MPD
#   dbus     starts a private session bus
#   netns    creates network namespaces (needs root and iproute2; skipped otherwise)
#   browser  drives a headless browser

# Suites that open no window: decisions, codecs, parsers, files, the server's logic.
set(_no_window_suites
  "Decisions$" "^BmpDecoding$" "^CMediaLibrary" "^CMsg" "^Cp1252" "^DecodeUtf16" "^Utf16ToUtf8"
  "^Utf8$" "^CXmlDocument" "^Xml" "^LayoutTrackSizes$" "^SkinBitmapPath$" "^SkinFolder$"
  "^CommandLine$" "^ProgramFiles$" "^Compose" "^SegmentGeometry$" "^EqPresets$"
  "^HardwareKeyTable$" "^MarqueeLayout$" "^MpdMapping$" "^MpdGroupedListing$" "^MpdReport$" "^MpdAddress$"
  "^MprisVariants$" "^MsgBuilders$" "^Server" "^SavedPlaylistFolder$" "^SimPlayerTest$"
  "^ZoneListText$" "^ZoneListParsing$" "^ServerListFile$" "^Setting" "^SetupLibrary$"
  "^ParseColour$" "^ParseSkinNumber$" "^SkinElement$" "^MaskComposite$" "^RegionFromMask$"
  "^SliderGeometry$" "^SkinLimits$" "^SkinList$" "^SkinZoom$" "^ZoomChoice$" "^NumberFields$"
  "^LibrarySearch$" "^PlaylistToggleState$" "^TransportClock$" "^TransportCommands$"
  "^CThreadJob$" "^MemoryPressureWatch$" "^AllowList$" "^AccessRule$" "^DecideFailure$"
  "^ConnectFailureText$" "^ManPage" "^SavedPlaylistsCleanup$" "^InstanceId$" "^AnnouncementTxt$"
  "^FirstStartDecision$" "^Extension(Record|Names)$" "^Art(Header|Decoding|Parts|CacheFolder)$"
  "^ArtStoreTest$" "^TrackNotices$" "^CoverSquare$"
  "^WebRecordJson$" "^WebFiles$" "^WebServerOverSockets$" "^ServedFolder$" "^StateFolder$"
  "^CertificateNames$")
# ...but these of the families above do open one.
set(_window_suites "^ServerMpdGui$" "^SettingsSheet$" "^SettingsWithTheServer$")

# A display that is not the test's own (the developer's desktop, or one xvfb-run started for the
# whole run) is shared: its pointer, keyboard focus and stacking would be fought over by tests
# running side by side, so the tests that open windows take turns on it.
set(_shared_display OFF)
if(NOT "$ENV{DISPLAY}" STREQUAL "" AND NOT "$ENV{ZANDREL_TEST_OWN_DISPLAY}" STREQUAL "1")
  set(_shared_display ON)
endif()

foreach(_test IN LISTS ZANDREL_TESTS)
  # "Prefix/Suite.Name/0" -> "Suite"
  string(REGEX REPLACE "^([^/.]*/)?([^./]+)\\..*$" "\\2" _suite "${_test}")
  set(_labels "")
  set(_locks "")

  set(_window ON)
  foreach(_pattern IN LISTS _no_window_suites)
    if(_suite MATCHES "${_pattern}")
      set(_window OFF)
    endif()
  endforeach()
  foreach(_pattern IN LISTS _window_suites)
    if(_suite MATCHES "${_pattern}")
      set(_window ON)
    endif()
  endforeach()
  if(_window)
    list(APPEND _labels display)
    if(_shared_display)
      list(APPEND _locks display)
    endif()
  endif()

  if(_suite MATCHES "Mpd" AND NOT _suite MATCHES "^(MpdMapping|MpdReport|MpdAddress)$")
    list(APPEND _labels mpd)
  endif()
  if(_suite MATCHES "^MprisPlayer$|^TrackNotifierTest$|SessionBus|DBus|Dbus")
    list(APPEND _labels dbus)
  endif()
  if(_test MATCHES "^KeepAlive\\.ALinkThatDiesSilently" OR _suite MATCHES "Namespace|Netns|Avahi|Zeroconf")
    list(APPEND _labels netns)
  endif()
  if(_suite MATCHES "Browser|WebRemote|Chromium")
    list(APPEND _labels browser)
  endif()
  # The install tests install into a folder of their own but through the build tree's
  # install_manifest.txt, which each puts back as it was.
  if(_suite STREQUAL "Installed")
    list(APPEND _locks install-manifest)
  endif()

  if(_labels)
    set_tests_properties("${_test}" PROPERTIES LABELS "${_labels}")
  endif()
  if(_locks)
    set_tests_properties("${_test}" PROPERTIES RESOURCE_LOCK "${_locks}")
  endif()
endforeach()
