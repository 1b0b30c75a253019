#pragma once
// The fixed side of the sample print shop: its staff, vendors, products and
// the name pieces its customers are made of.
#include <string>
#include <vector>

namespace kelvora::sample {

// The fourteen cost categories in report order, then the purchase kind.
extern const std::vector<std::string> kCostCategories;
extern const std::string kPurchaseKind;  // "採 購"

struct StaffMember {
    std::string id;
    std::string name;
    std::string dept;
    std::vector<std::string> groups;  // GROUP, GROUP1, ... (the rest empty)
    bool salesperson = false;
    int leftMonthsAgo = 0;            // > 0: left the shop that many months before today
};
extern const std::vector<StaffMember> kStaff;

struct Vendor {
    std::string code;
    std::string shortName;
    std::string kind;  // a cost category or the purchase kind
};
extern const std::vector<Vendor> kVendors;

// One payable a product type usually needs: its kind, its share of the cost
// and how often it occurs.
struct CostShare {
    std::string kind;
    double weight = 1;
    double probability = 1;
    std::string what;  // what the payable line buys
};

struct ProductType {
    std::string codeTag;                  // part of the product code
    std::vector<std::string> names;       // product names
    std::string unit;
    long qtyMin = 1, qtyMax = 1, qtyStep = 1;
    double priceMin = 1, priceMax = 1;
    int priceDecimals = 0;
    double weight = 1;                    // how common the type is
    std::vector<CostShare> costs;
};
extern const std::vector<ProductType> kProductTypes;

// Work-order categories (PHRASE 'Q-工單類別') and how common each is.
struct OrderKind {
    std::string id;
    std::string name;
    double weight;
};
extern const std::vector<OrderKind> kOrderKinds;

extern const std::vector<std::string> kCustomerPrefixes;
extern const std::vector<std::string> kCustomerTrades;
extern const std::vector<std::string> kCities;       // "台北市|02"
extern const std::vector<std::string> kStreets;
extern const std::vector<std::string> kSurnames;
extern const std::vector<std::string> kRemarks;
extern const std::vector<std::string> kPayTerms;

} // namespace kelvora::sample
