/*
 * Writes an RGBA image to a PNG file with libpng, turning every failure into false plus a reason
 * instead of letting it escape.
 */
#include "platform/headless/png_writer.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace rivo::headless {

bool WritePng(const rt::RgbaImage& image, const std::string& path, std::string& error) {
  // An image with zero or negative width or height is refused before any file is created.
  if (image.width <= 0 || image.height <= 0) {
    error = "the frame is empty";
    return false;
  }
  // The file is closed by fclose on every return path, including the libpng error path.
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                       &std::fclose);
  if (!file) {
    error = std::strerror(errno);
    return false;
  }
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    error = "out of memory";
    return false;
  }
  std::vector<png_const_bytep> rows(static_cast<std::size_t>(image.height));
  // The row pointers are filled before setjmp, so they are already set when a long jump returns
  // here.
  for (int y = 0; y < image.height; ++y) rows[static_cast<std::size_t>(y)] = image.Row(y);
  // libpng reports its errors by a long jump back here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    error = "libpng could not write the file";
    return false;
  }
  png_init_io(png, file.get());
  png_set_IHDR(png, info, static_cast<png_uint_32>(image.width),
               static_cast<png_uint_32>(image.height), 8, PNG_COLOR_TYPE_RGB_ALPHA,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // libpng takes non-const rows; with PNG_TRANSFORM_IDENTITY the bytes are written as they are.
  png_set_rows(png, info, const_cast<png_bytepp>(rows.data()));
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  // Flushing makes buffered write errors, such as a full disk, show up here.
  if (std::fflush(file.get()) != 0) {
    error = std::strerror(errno);
    return false;
  }
  return true;
}

}  // namespace rivo::headless
