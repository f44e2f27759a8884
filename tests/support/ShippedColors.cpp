#include "support/ShippedColors.h"

std::string shippedColorFile() { return std::string(CARTOLUX_BIN_DIR) + "/blockcolor.conf"; }

const BlockColorTable& shippedColors() {
    static const BlockColorTable table = [] {
        BlockColorTable loaded;
        loaded.load(shippedColorFile());
        return loaded;
    }();
    return table;
}

RGBA colorOf(const std::string& name) { return shippedColors().colorAt(shippedColors().indexOfName(name)); }
