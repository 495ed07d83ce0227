// Entry names without the UTF-8 flag: read as they are once start-up has
// set the zip code page to UTF-8, converted from CP437 before that.

#include <gtest/gtest.h>
#include <zip.h>

#include <string>
#include <vector>

#include "engine/io/ZipEntryNames.h"
#include "grid/files/ByteReader.h"
#include "engine/io/ZipArchive.h"
#include "grid/files/GridLoader.h"

namespace {

// An archive with one stored entry whose name is written as raw bytes.
std::vector<std::uint8_t> ArchiveWithRawName(const std::string& name, const std::string& body) {
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_source_keep(buffer);
    zip_t* za = zip_open_from_source(buffer, ZIP_CREATE | ZIP_TRUNCATE, &error);
    zip_source_t* src = zip_source_buffer(za, body.data(), body.size(), 0);
    zip_file_add(za, name.c_str(), src, ZIP_FL_ENC_CP437);  // no UTF-8 flag
    zip_close(za);
    zip_source_open(buffer);
    zip_source_seek(buffer, 0, SEEK_END);
    const zip_int64_t size = zip_source_tell(buffer);
    zip_source_seek(buffer, 0, SEEK_SET);
    std::vector<std::uint8_t> out(static_cast<std::size_t>(size));
    zip_source_read(buffer, out.data(), out.size());
    zip_source_close(buffer);
    zip_source_free(buffer);
    zip_error_fini(&error);
    return out;
}

TEST(ZipEntryNames, UnflaggedNamesFollowTheDefaultCodePage) {
    const std::string name = "\xca\xfd\xbe\xdd.bytes";  // not valid UTF-8
    const auto zip = ArchiveWithRawName(name, "body");
    std::vector<std::string> seen;
    auto names = [&] {
        seen.clear();
        Brisel::GridLoader::ForeachZipEntry(
            zip, "t.zip", [&](const std::string& n, engine::Zip::EntryReader&) { seen.push_back(n); });
        return seen;
    };

    engine::ZipEntryNames::SetDefaultCodePage(engine::ZipEntryNames::kSystemCodePage);
    EXPECT_NE(names(), std::vector<std::string>{name});  // converted from CP437
    EXPECT_THROW(Brisel::GridLoader::unZipBytes(zip, name), Brisel::GridLoadError);

    engine::ZipEntryNames::SetDefaultCodePage(engine::ZipEntryNames::kUtf8CodePage);
    EXPECT_EQ(names(), std::vector<std::string>{name});
    const auto body = Brisel::GridLoader::unZipBytes(zip, name);
    EXPECT_EQ(std::string(body.begin(), body.end()), "body");
    engine::ZipEntryNames::SetDefaultCodePage(engine::ZipEntryNames::kSystemCodePage);
}

}  // namespace
