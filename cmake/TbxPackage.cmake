# make package: a Debian package of the client (CPack), its libraries found
# by dpkg-shlibdeps.
include(GNUInstallDirs)
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tbx-client)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The School Library developers <developers@tbx.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "school library client for pupils")
set(CPACK_PACKAGE_DESCRIPTION "Pick your school, sign in with your library account and work in
five tabs: featured shelves, catalogue search, your loans and
reservations, the library's messages and your account with its
library card. Made for phones, tablets and shared school computers.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS OFF)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The client reads parsed JSON in place through Qt's private headers when it
# was built with them (see TBXJSONStorage): then it holds to the very Qt it
# was built against, and the package says so. (At run time another Qt makes
# it read through the public classes instead.)
# What the libraries found do not name: the plugins Qt loads at run time
# (windowing, the offline copy's database, the pictures).
set(_tbx_depends "qt6-qpa-plugins, libqt6sql6-sqlite, libqt6svg6")
if(TBX_QT_JSON_PRIVATE_HEADER)
  execute_process(COMMAND dpkg-query -W -f=\${Version} libqt6core6
    OUTPUT_VARIABLE _tbx_qt_package_version ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(_tbx_qt_package_version)
    string(APPEND _tbx_depends ", libqt6core6 (= ${_tbx_qt_package_version})")
  endif()
endif()
set(CPACK_DEBIAN_PACKAGE_DEPENDS ${_tbx_depends})
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils")
include(CPack)
