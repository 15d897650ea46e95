# The Debian package (`make deb`): whatever `cmake --install` installs, under
# /usr, with its dependencies worked out by dpkg-shlibdeps from the libraries
# the programs link.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME toskavel)
set(CPACK_PACKAGE_VENDOR "Toskavel developers")
set(CPACK_PACKAGE_CONTACT "Toskavel developers <toskavel@toskavel.org>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The toolkit's own texts (its dialogs' buttons, the command line's usage) in
# the languages the programs speak; nothing links it, so it is named here.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS wx3.2-i18n)
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rescale every image of a folder into another folder")
# The long description, below the summary; CPack indents it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
"Toskavel rescales every image of one folder into a second folder, under the
same file names and in their own formats, to a size in pixels or as a
percentage, on every processor core. It reads and writes JPEG, PNG, WebP,
AVIF, HEIC, JPEG XL, TIFF, GIF, BMP and more, reads camera RAW files, turns
photos upright, keeps their metadata and colour profile (or leaves out the
private details), and never leaves a half-written file.

The package holds the window program, toskavel, and its command-line twin
for scripts, toskavel-batch.")
include(CPack)
