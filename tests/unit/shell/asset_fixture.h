#pragma once
// Small asset tables for tests: files compressed as the build tool compresses them, kept alive
// as long as the fixture, since the table only points at them.
#include <brotli/encode.h>

#include <list>
#include <map>
#include <string>
#include <vector>

#include "shell/assets.h"

namespace corvanta::testing {

class AssetFixture {
public:
    void add(std::string path, const std::string& content) {
        std::size_t size = BrotliEncoderMaxCompressedSize(content.size()) + 16;
        std::vector<unsigned char> out(size);
        BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, content.size(),
                              reinterpret_cast<const uint8_t*>(content.data()), &size, out.data());
        out.resize(size);
        add_raw(std::move(path), std::move(out));
    }

    void add_raw(std::string path, std::vector<unsigned char> bytes) {
        paths_.push_back(std::move(path));
        blobs_.push_back(std::move(bytes));
        files_.push_back({paths_.back(), blobs_.back()});
    }

    shell::AssetTable table(std::vector<std::string> global_hashes = {},
                            std::map<std::string, std::vector<std::string>, std::less<>> page_hashes = {}) const {
        return shell::AssetTable(files_, std::move(global_hashes), std::move(page_hashes));
    }

private:
    std::list<std::string> paths_;
    std::list<std::vector<unsigned char>> blobs_;
    std::vector<shell::EmbeddedFile> files_;
};

}  // namespace corvanta::testing
