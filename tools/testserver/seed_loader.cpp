/*
 * Loads the server's store from seed text, one record per line: a kind, then "|"-separated
 * key=value fields. Fields parses a line and hands out each value once, so finish can reject any
 * key that no reader took. SeedReader dispatches on the kind and checks every name against earlier
 * lines, so stations must come before the accounts and routes that use them, and accounts before
 * records and waybills. The first bad line throws a SeedError with its line number, and lines read
 * before it stay in the store.
 */
#include "seed_loader.h"

#include "place_names.h"
#include "platform/text.h"
#include "platform/text_split.h"
#include "protocol/record_fields.h"
#include "station_rules.h"
#include "store.h"
#include "text_util.h"
#include "transfer_legs.h"

#include "platform/date_time.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>

namespace testserver {
namespace {

// The key=value fields of one seed line; every field must be taken by the record's reader.
class Fields {
public:
    // pieces[0] is the kind, so fields start at index 1. Only the first '=' splits, so "a=b=c"
    // gives key "a" and value "b=c", and a key given twice keeps its last value.
    Fields(const std::vector<std::string>& pieces, int line_no)
        : line_no_(line_no)
    {
        for (std::size_t i = 1; i < pieces.size(); ++i) {
            auto piece = platform::trim_blanks(pieces[i]);
            auto eq = piece.find('=');
            if (eq == std::string_view::npos)
                fail("field without '=': " + std::string(piece));
            values_[std::string(platform::trim_blanks(piece.substr(0, eq)))] =
                std::string(platform::trim_blanks(piece.substr(eq + 1)));
        }
    }

    // Taking a value erases it, so finish sees only keys that no reader asked for, and asking for
    // the same key again returns an empty string.
    std::string optional(const std::string& key)
    {
        auto it = values_.find(key);
        if (it == values_.end())
            return {};
        auto v = it->second;
        values_.erase(it);
        return v;
    }
    // A key that is present with an empty value passes here; only a missing key fails.
    std::string required(const std::string& key)
    {
        if (!values_.contains(key))
            fail("missing field " + key);
        return optional(key);
    }
    std::int64_t number(const std::string& key, bool needed = true)
    {
        // For an optional number, an absent or empty value reads as 0; a needed one must parse as
        // a whole number.
        auto text = needed ? required(key) : optional(key);
        if (text.empty() && !needed)
            return 0;
        auto v = parse_int(text);
        if (!v)
            fail(key + " is no whole number: " + text);
        return *v;
    }
    // An absent or empty value reads as 0.0. std::stod throws when the text starts with no number
    // or the number is out of range, and the catch turns that into a seed error naming the key.
    double decimal(const std::string& key)
    {
        auto text = optional(key);
        try {
            return text.empty() ? 0.0 : std::stod(text);
        } catch (const std::exception&) {
            fail(key + " is no number: " + text);
        }
    }
    void finish() const
    {
        // The map is sorted, so when several keys are left over, the error names the first in key
        // order.
        if (!values_.empty())
            fail("unknown field " + values_.begin()->first);
    }
    [[noreturn]] void fail(const std::string& why) const
    {
        throw SeedError("seed line " + std::to_string(line_no_) + ": " + why);
    }

private:
    int line_no_;
    std::map<std::string, std::string> values_;
};

class SeedReader {
public:
    SeedReader(Store& store, const PlaceNames& places)
        : store_(store)
        , places_(places)
    {
    }

    void read_line(std::string_view line, int line_no)
    {
        line = platform::trim_blanks(line);
        if (line.empty() || line.front() == '#')
            return;
        auto pieces = platform::split_text(line, "|");
        // Fields are parsed before the kind is checked, so a piece without '=' fails even on a
        // line of unknown kind.
        Fields f(pieces, line_no);
        auto kind = std::string(platform::trim_blanks(pieces[0]));
        // The operator, driver and car kinds share record(): each key list sets the order of the
        // record's fields, with "" for a position left empty.
        if (kind == "station")
            station(f);
        else if (kind == "account")
            account(f);
        else if (kind == "route")
            route(f);
        else if (kind == "operator")
            record(f, store_.operators, {"code", "", "phone", "name", "sex", "age", "address", "password"});
        else if (kind == "driver")
            record(f, store_.drivers, {"id", "", "phone", "name", "sex", "age", "address"});
        else if (kind == "car")
            record(f, store_.cars, {"plate", "", "type", "load"});
        else if (kind == "waybill")
            waybill(f);
        else if (kind == "bulk")
            bulk(f, line_no);
        else
            f.fail("unknown kind " + kind);
        // Runs after the kind's reader has taken its fields, so any field it did not ask for fails
        // the line.
        f.finish();
    }

private:
    void station(Fields& f)
    {
        Station s{f.required("name"), static_cast<std::int32_t>(f.number("city")),
                  static_cast<std::int32_t>(f.number("county"))};
        // Both checks use city_of: the county must lie in the given city, and the given city must
        // map to itself, so a number that city_of maps elsewhere is refused as a city.
        if (places_.city_of(s.county) != s.city || places_.city_of(s.city) != s.city)
            f.fail("county " + std::to_string(s.county) + " is not in city " + std::to_string(s.city));
        if (store_.station(s.name))
            f.fail("station listed twice: " + s.name);
        store_.stations.push_back(std::move(s));
    }

    void account(Fields& f)
    {
        Account a;
        a.code = f.required("code");
        a.password = f.required("password");
        a.id = static_cast<std::int32_t>(f.number("id"));
        // The account stores the name of the station found in the store, not the text as written
        // in the seed.
        a.station = known_station(f, f.required("station")).name;
        a.petname = f.optional("petname");
        a.corp = f.optional("corp");
        a.addr = f.optional("addr");
        a.tel = f.optional("tel");
        a.mobile = f.optional("mobile");
        a.sex = f.optional("sex");
        a.begin_time = f.optional("begin");
        a.end_time = f.optional("end");
        if (a.id < 1 || store_.account_by_id(a.id) || store_.account_by_code(a.code))
            f.fail("account code and id must be new, the id 1 or more");
        store_.accounts.push_back(std::move(a));
    }

    void route(Fields& f)
    {
        const auto& from = known_station(f, f.required("from"));
        const auto& to = known_station(f, f.required("to"));
        // Each end's name and city come from its stored station, and km is kept as the text given.
        store_.add_route({0, from.city, from.name, to.city, to.name, f.required("km"), f.optional("time")});
    }

    void record(Fields& f, RecordBook& book, const std::vector<std::string>& keys)
    {
        const auto& owner = known_account(f, f.required("owner"));
        std::vector<std::string> fields;
        for (const auto& key : keys)
            fields.push_back(key.empty() ? std::string() : f.optional(key));
        auto saved = book.save(owner.id, protocol::join_record(fields), "");
        if (!saved.ok)
            f.fail(saved.text);
    }

    void waybill(Fields& f)
    {
        const auto& publisher = known_account(f, f.required("publisher"));
        const auto& home = known_station(f, publisher.station);
        protocol::TMsg m;
        m.set_cmd(2);
        m.set_prior_msg_id(-1);
        m.set_next_msg_id(-1);
        m.set_type_id(3);
        m.set_user_id(publisher.id);
        m.set_city_id(home.city);
        m.set_station(home.name);
        // route_of runs before progress, so a path of three or more stations has already set the
        // waiting transfer state that progress checks.
        route_of(f, m, f.required("path"), home);
        goods_of(f, m);
        // The publish time is now minus minutes_ago as a fraction of a day: 90 minutes subtracts
        // 90 / 1440 = 0.0625. When the field is absent, the time is now.
        auto published = platform::now() - static_cast<double>(f.number("minutes_ago", false)) / (24 * 60);
        m.mutable_rec().time = published;
        auto carrier = f.optional("carrier");
        auto state = f.number("state", false);
        // With a carrier, the waybill gets is_deal and the carrier's account id, then moves to the
        // given state. Without one, the state must be absent or 0.
        if (!carrier.empty()) {
            m.set_is_deal(true);
            m.set_deal_user_id(known_account(f, carrier).id);
            progress(f, m, static_cast<std::int32_t>(state), published);
        } else if (state != 0) {
            f.fail("only a waybill with a carrier has a state");
        }
        auto id = store_.waybills.add(std::move(m));
        // The legs are built from the stored transfer, so they can only be added once it has an
        // id.
        if (state == state_transfer_approved)
            add_legs(f, id);
    }

    // An approved transfer comes with both legs, published by its waiting station.
    void add_legs(Fields& f, std::int64_t id)
    {
        const auto& transfer = *store_.waybills.find(id);
        // The first account whose station matches the transfer's station_to publishes both legs.
        auto at = std::find_if(store_.accounts.begin(), store_.accounts.end(),
                               [&](const Account& a) { return same_station(a.station, transfer.station_to()); });
        if (at == store_.accounts.end())
            f.fail("no account at the waiting station " + std::string(transfer.station_to()));
        const Station* station = store_.station(at->station);
        auto [first, rest] = transfer_legs(transfer, places_, station ? station->county : 0);
        for (auto* leg : {&first, &rest}) {
            leg->set_user_id(at->id);
            // Both legs are timed at the moment the transfer became ready for transfer.
            leg->mutable_rec().time = transfer.time_ready_for_tran();
        }
        // The first leg is added first so that its new id can become the second leg's prior
        // waybill.
        rest.set_prior_msg_id(store_.waybills.add(std::move(first)));
        store_.waybills.add(std::move(rest));
    }

    // Many open waybills of one publisher, spread over the routes its station runs, for lists
    // long enough to page through.
    void bulk(Fields& f, int line_no)
    {
        static const char* const goods[][2] = {
            {"日用百货", "箱"}, {"五金工具", "件"}, {"纺织面料", "包"}, {"建材样品", "托"}, {"办公用品", "箱"}};
        const auto& publisher = known_account(f, f.required("publisher"));
        auto count = f.number("count");
        std::vector<const StationRoute*> routes;
        for (const auto& r : store_.routes)
            if (same_station(r.start_name, publisher.station))
                routes.push_back(&r);
        if (routes.empty() || count < 1 || count > 100000)
            f.fail("a bulk needs a publisher that runs routes and a count from 1 to 100000");
        for (std::int64_t i = 0; i < count; ++i) {
            // Waybill i takes route i mod the route count and goods i mod 5: with two routes,
            // waybills 1, 3 and 5 share the first route.
            const auto& route = *routes[static_cast<std::size_t>(i) % routes.size()];
            const auto& [name, unit] = goods[static_cast<std::size_t>(i) % std::size(goods)];
            auto n = std::to_string(i + 1);
            // Each waybill is built as a seed line of its own, under the bulk's line number so its
            // errors point at the bulk. minutes_ago counts down by 5: with count 3 the waybills
            // are 15, 10 and 5 minutes old, so the last one is the newest.
            Fields w({"waybill", "publisher=" + publisher.code, "path=" + route.start_name + "->" + route.end_name,
                      std::string("goods=") + name + " " + n + unit, std::string("goodsname=") + name, "count=" + n,
                      std::string("unit=") + unit, "receiver=收货人" + n,
                      "minutes_ago=" + std::to_string(5 * (count - i))},
                     line_no);
            waybill(w);
            w.finish();
        }
    }

    void route_of(Fields& f, protocol::TMsg& m, const std::string& path, const Station& home)
    {
        std::int32_t send_place = home.county;
        std::int32_t receive_place = 0;
        // A path starting with "_" names no stations. The receiving place comes from the "to"
        // number and its city from city_of, while the sending place stays the county of the
        // publisher's station.
        if (path.starts_with("_")) {
            receive_place = static_cast<std::int32_t>(f.number("to"));
            m.set_path("_");
            m.set_station_from("_");
            m.set_station_to("_");
            m.set_city_id_end(places_.city_of(receive_place));
        } else {
            auto names = platform::split_text(path, "->");
            if (names.size() < 2)
                f.fail("a route has two stations or more");
            for (const auto& name : names)
                m.path_city_id.push_back(known_station(f, name).city);
            send_place = known_station(f, names.front()).county;
            receive_place = known_station(f, names.back()).county;
            m.set_path(path);
            // station_to and city_id_end come from the second station, the next stop, while the
            // receiving place comes from the last: for "A->B->C", station_to is B and the
            // receiving place is C's county.
            m.set_station_from(names[0]);
            m.set_station_to(names[1]);
            m.set_city_id_end(m.path_city_id[1]);
            if (names.size() >= 3) {
                m.set_type_id(4);
                m.set_statue(state_wait_transfer);
            }
        }
        m.set_address_id_send(send_place);
        m.set_address_id_receive(receive_place);
        m.set_fromcity1(places_.place_text(send_place));
        m.set_tocity1(places_.place_text(receive_place));
    }

    void goods_of(Fields& f, protocol::TMsg& m)
    {
        m.set_msg(f.required("goods"));
        m.set_goodsname(f.optional("goodsname"));
        m.set_goodcount(static_cast<std::int32_t>(f.number("count", false)));
        m.set_goodsunit(f.optional("unit"));
        m.set_weight(f.decimal("weight"));
        m.set_volume(f.decimal("volume"));
        m.set_pay_fee(f.decimal("fee"));
        m.set_sure_fee(f.decimal("insured"));
        m.set_addtion(f.optional("notes"));
        m.set_sendname(f.optional("sender"));
        m.set_sendtel(f.optional("sender_tel"));
        m.set_sendaddr(f.optional("sendaddr"));
        m.set_recname(f.optional("receiver"));
        m.set_rectel(f.optional("receiver_tel"));
        m.set_recaddr(f.optional("recaddr"));
    }

    // Moves a concluded waybill along its flow to the given state, stamping each step's time.
    void progress(Fields& f, protocol::TMsg& m, std::int32_t state, double published)
    {
        // The states a concluded direct waybill passes through, in order.
        static constexpr std::int32_t direct_flow[] = {state_received, state_departed, state_arrived, state_delivered};
        double at = published;
        // A state equal to the current one leaves the waybill unchanged, with no time stamped.
        if (state == m.statue())
            return;
        if (state == state_transfer_approved) {
            if (m.statue() != state_wait_transfer)
                f.fail("only a transfer waybill is approved");
            m.set_statue(state);
            stamp_state_time(m, at + 0.01);
            return;
        }
        // Every other target starts from the concluded state, which a waiting transfer is not in.
        if (m.statue() != state_concluded)
            f.fail("a transfer waybill waits for its approval");
        // Each step adds 0.01 day and stamps it, stopping at the requested state. Asking for
        // state_arrived stamps state_received at +0.01, state_departed at +0.02 and state_arrived
        // at +0.03. A state not in the list runs through all four steps and then fails.
        for (auto step : direct_flow) {
            at += 0.01;
            m.set_statue(step);
            stamp_state_time(m, at);
            if (step == state)
                return;
        }
        f.fail("unknown state " + std::to_string(state));
    }

    const Station& known_station(Fields& f, const std::string& name)
    {
        const auto* s = store_.station(name);
        if (!s)
            f.fail("unknown station " + name);
        return *s;
    }

    const Account& known_account(Fields& f, const std::string& code)
    {
        const auto* a = store_.account_by_code(code);
        if (!a)
            f.fail("unknown account " + code);
        return *a;
    }

    Store& store_;
    const PlaceNames& places_;
};

} // namespace

void load_seed(std::istream& in, Store& store, const PlaceNames& places)
{
    SeedReader reader(store, places);
    std::string line;
    // Lines are numbered from 1. An error on one line ends the load, and the lines before it stay
    // loaded.
    for (int line_no = 1; std::getline(in, line); ++line_no)
        reader.read_line(line, line_no);
}

void load_seed_file(const std::filesystem::path& path, Store& store, const PlaceNames& places)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw SeedError("cannot read the seed file " + path.string());
    load_seed(in, store, places);
}

} // namespace testserver
