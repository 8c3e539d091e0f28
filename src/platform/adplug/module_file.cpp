#include "platform/adplug/module_file.h"

#include <utility>

namespace kelvaro::platform {

namespace {

// libbinio's own string stream reads one byte past its end and reports a size one short, so the
// loaders get this bounded reader instead: past the end it yields zeros and flags Eof.
class ByteStream : public binistream {
 public:
  ByteStream(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(static_cast<long>(size)) {
    setFlag(BigEndian, false);
    setFlag(FloatIEEE);
  }
  void seek(long offset, Offset from) override {
    long target = offset;
    if (from == Add) target += position_;
    if (from == End) target += size_;
    if (target < 0) {
      err |= Fatal;
      target = 0;
    } else if (target > size_) {
      err |= Eof;
      target = size_;
    }
    position_ = target;
  }
  long pos() override { return position_; }

 protected:
  Byte getByte() override {
    if (position_ >= size_) {
      err |= Eof;
      return 0;
    }
    return bytes_[position_++];
  }

 private:
  const uint8_t* bytes_;
  long size_;
  long position_ = 0;
};

}  // namespace

ModuleFileProvider::ModuleFileProvider(std::string name, const uint8_t* bytes, size_t size)
    : name_(std::move(name)), bytes_(bytes), size_(size) {}

binistream* ModuleFileProvider::open(std::string name) const {
  if (name != name_ || bytes_ == nullptr) return nullptr;
  return new ByteStream(bytes_, size_);
}

void ModuleFileProvider::close(binistream* stream) const {
  delete stream;
}

}  // namespace kelvaro::platform
