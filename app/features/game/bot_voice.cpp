/*
 * Holds the bot's spoken lines, three per mood in English and in Turkish, in one flat table, and
 * picks one by mood and variant. The QML helpers read the line for a game where the bot plays
 * Black. They first turn an empty result string into no result.
 */
#include "features/game/bot_voice.h"

namespace {

// One line in both languages. The Turkish text is stored as UTF-8 bytes and decoded when read.
struct Pair {
    const char* english;
    const char* turkish; // UTF-8
};

// Three lines per mood, in the order of BotMood, variants 0, 1, 2.
constexpr Pair kPools[] = {
    // greeting
    {"Board is set. I hope you were not counting on a warm-up.",
     "Tahta hazır. Umarım ısınma turu beklemiyordun."},
    {"Hello. I never get tired, so tell me when you do.",
     "Merhaba. Ben hiç yorulmam, sen yorulunca haber ver."},
    {"Let us begin. Your first move decides everything, no pressure.",
     "Başlayalım. İlk hamlen her şeyi belirler, hiç baskı yok."},
    // lostPiece
    {"I did not see that one. It will not happen twice.", "Onu görmedim. Bir daha olmaz."},
    {"Fine, let us say I gave you that piece.", "Tamam, o taşı sana bağışladım diyelim."},
    {"Good move. I am not upset. Not at all.", "İyi hamle. Sinirlenmedim. Hiç sinirlenmedim."},
    // tookPiece
    {"Thank you, that was exactly the piece I needed.",
     "Teşekkürler, tam da bu taşa ihtiyacım vardı."},
    {"Leaving it there was very generous of you.", "Onu orada bırakman çok cömertti."},
    {"One down. I am keeping count, by the way.", "Bir eksildi. Bu arada sayıyorum."},
    // givingCheck
    {"Check. Take your time, the clock is running.", "Şah. Acele etme, saat çalışıyor."},
    {"Check. Your king needs a better hiding place.",
     "Şah. Kralına daha iyi bir saklanma yeri lazım."},
    {"Check. You saw that coming, did you not?", "Şah. Bunu bekliyordun, değil mi?"},
    // inCheck
    {"Check? All right, I have a way out.", "Şah mı? Peki, çıkış yolum var."},
    {"Brave move. My king is mildly uncomfortable.", "Cesur hamle. Kralım biraz rahatsız oldu."},
    {"You have me pressed. I like it.", "Beni sıkıştırdın. Hoşuma gitti."},
    // promotion
    {"A pawn got promoted. That is how careers are built.",
     "Piyon terfi etti. Kariyer böyle kurulur."},
    {"A new piece is born. I hope it is on my side.", "Yeni bir taş doğdu. Umarım benim tarafta."},
    {"Promotion. I would also like a raise.", "Terfi. Ben de zam isterim."},
    // castled
    {"King and rook traded places. Classic, but it works.",
     "Kral ve kale yer değiştirdi. Klasik ama işe yarar."},
    {"The king has retreated to his safe corner.", "Kral güvenli köşesine çekildi."},
    {"Castling. Solid play, and not boring at all.", "Rok. Sağlam oyun, hem de hiç sıkıcı değil."},
    // thinking
    {"Thinking. You should try it too, it helps.", "Düşünüyorum. Sen de dene, faydası olur."},
    {"I am making a plan. You will not enjoy the ending.",
     "Plan yapıyorum. Sonunu beğenmeyeceksin."},
    {"The next move matters. For you, mostly.", "Sıradaki hamle önemli. Çoğunlukla senin için."},
    // won
    {"I won. Good game, genuinely.", "Kazandım. Gerçekten iyi oyundu."},
    {"That one is mine. Rematch?", "Bu benim. Rövanş?"},
    {"I won, but you made me work for it.", "Kazandım ama beni çok uğraştırdın."},
    // lost
    {"I lost. I will not forget this.", "Kaybettim. Bunu unutmayacağım."},
    {"Congratulations, you earned that.", "Tebrikler, hak ettin."},
    {"Well played. Try again and let us see.", "İyi oynadın. Bir daha dene de görelim."},
    // drew
    {"A draw. We were both right.", "Berabere. İkimiz de haklıydık."},
    {"Drawn. Nobody lost, so nobody should boast.",
     "Beraberlik. Kimse kaybetmedi, kimse övünmesin."},
    {"We split it. A rematch is mandatory.", "Paylaştık. Rövanş şart."},
};

// Lines per mood. The table must hold exactly this many per BotMood value, in enum order, or lines
// land on the wrong mood.
constexpr int kPoolSize = 3;

// An empty result string, as for a game still running, becomes no result, so the mood comes from
// the moves.
std::optional<QString> resultOrNone(const QString& result) {
    return result.isEmpty() ? std::nullopt : std::optional<QString>(result);
}

} // namespace

QString BotVoice::line(const BotLine& line, const QString& language) {
    // The index is mood × 3 plus the variant folded into 0–2, negative values included: variant −1
    // gives ((−1 % 3) + 3) % 3 = 2. For thinking (7) with variant 4, the index is 21 + 1 = 22.
    const int index = static_cast<int>(line.mood) * kPoolSize +
                      ((line.variant % kPoolSize) + kPoolSize) % kPoolSize;
    const Pair& pair = kPools[index];
    // Any language beginning with "tr" picks Turkish, so "tr_TR" does too. Everything else, an
    // empty name included, gets English.
    return language.startsWith(QStringLiteral("tr")) ? QString::fromUtf8(pair.turkish)
                                                     : QString::fromUtf8(pair.english);
}

QString BotVoice::lineFor(const QString& result, const QStringList& sanMoves,
                          const QString& language) {
    // False because the bot plays Black in the games these helpers serve.
    return line(BotPersona::read(false, resultOrNone(result), sanMoves), language);
}

int BotVoice::lineIdFor(const QString& result, const QStringList& sanMoves) {
    const BotLine bot = BotPersona::read(false, resultOrNone(result), sanMoves);
    // Matches the table index without folding, because BotPersona already gives a variant of 0–2.
    // For example, won (8) with variant 1 gives 25.
    return static_cast<int>(bot.mood) * kPoolSize + bot.variant;
}
