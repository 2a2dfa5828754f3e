# The Debian package: `scripts/package` builds it, `scripts/check-package`
# looks inside it. Run-time libraries come from dpkg-shlibdeps; what the
# program loads by name (fonts, Qt's Japanese texts, the sound back end)
# is listed by hand.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pomurika)
set(CPACK_PACKAGE_VENDOR "pomurika")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Electronic prize drawing (電子くじ引き)")
set(CPACK_PACKAGE_DESCRIPTION "The operator sets up to twelve prize kinds and their ticket stock; \
participants draw one ticket at a time on full-screen drawing screens. Every draw is saved \
before it is shown; a drawing log can keep every draw.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "pomurika developers")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libpq5 and libssl3 (libcrypto) are loaded at their first use, so the
# automatic scan of what the executable links does not see them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "fonts-noto-cjk | fonts-ipafont-gothic, qt6-translations-l10n, gstreamer1.0-plugins-base, gstreamer1.0-plugins-good, libpq5, libssl3")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic, gstreamer1.0-plugins-bad, fluid-soundfont-gm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
