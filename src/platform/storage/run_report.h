#pragma once

// The run report: figures that parts of the game offer under top-level names
// of their own ("left", "BarPosition", "showcase", ...), gathered by the app
// when it prints the report at exit. The engine keeps the offers and reads
// none of them, so a new section is one Offer in the code that owns it.

#include <functional>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

namespace ac {

class RunReport {
public:
    // The value of one name, asked for when the report is gathered; a null
    // value leaves the name out.
    using Figures = std::function<nlohmann::json()>;

    // `owner` (any non-null address, usually the offering behaviour) offers the value of
    // `name`. One owner per name: a later offer of the name replaces the earlier.
    void Offer(const void* owner, std::string name, Figures figures);
    // The owner is going: each of its names keeps the value it has now, so the
    // figures of a scene that unloaded still count at exit.
    void Withdraw(const void* owner);

    // Every name with a value: offers asked now, withdrawn ones as they were
    // left. A JSON object.
    nlohmann::json Gather() const;

private:
    struct Entry {
        const void* owner = nullptr;  // none once withdrawn
        Figures figures;
        nlohmann::json kept;
    };
    std::map<std::string, Entry> entries_;
};

}  // namespace ac
