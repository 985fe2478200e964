#pragma once
// An OPL2 stand-in that keeps the last value written to each register.

#include <adplug/opl.h>

#include <array>

namespace vuv::test {

class RegisterLog final : public Copl {
public:
    static constexpr int RegisterCount = 256;
    void write(int reg, int val) override { registers_[static_cast<std::size_t>(reg & 0xFF)] = val; }
    void init() override { registers_.fill(0); }
    int operator[](int reg) const { return registers_[static_cast<std::size_t>(reg)]; }

private:
    std::array<int, RegisterCount> registers_{};
};

}  // namespace vuv::test
