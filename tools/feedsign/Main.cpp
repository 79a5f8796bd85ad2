// solvane-feed-sign: the maker's tool for the signed update feed. The private key lives
// outside the repository, in a file named on the command line; it is never printed.
#include "FeedSigner.h"
#include "KeyPair.h"
#include "online/FeedSignature.h"

#include <fcntl.h>
#include <unistd.h>

#include <iostream>

namespace
{
int usage()
{
    std::cerr << "usage:\n"
                 "  solvane-feed-sign keygen PRIVATE_KEY_FILE PUBLIC_KEY_FILE\n"
                 "  solvane-feed-sign mask PUBLIC_KEY_FILE LABEL\n"
                 "  solvane-feed-sign sign PRIVATE_KEY_FILE FEED.json SIGNED.json\n"
                 "  solvane-feed-sign verify SIGNED.json [PUBLIC_KEY_FILE]\n";
    // Status 2 marks wrong arguments, kept apart from status 1 for a command that failed.
    return 2;
}

int fail (const juce::String& message)
{
    std::cerr << "solvane-feed-sign: " << message << "\n";
    return 1;
}

// Only the owner may read the private key; an existing file is never replaced.
bool writePrivateFile (const juce::File& file, const juce::String& text)
{
    // O_EXCL makes open fail if the file already exists, even one created after keygen's own
    // check. Mode 0600 gives only the owner read and write, and the umask can narrow it further.
    const auto descriptor = ::open (file.getFullPathName().toRawUTF8(), O_WRONLY | O_CREAT | O_EXCL, 0600);

    if (descriptor < 0)
        return false;

    const auto bytes = text.toStdString() + "\n";
    const auto written = ::write (descriptor, bytes.data(), bytes.size());
    // Success needs a clean close and one write call that took the whole text; a short write
    // counts as failure.
    return ::close (descriptor) == 0 && written == (ssize_t) bytes.size();
}

juce::RSAKey readKey (const juce::File& file)
{
    const auto text = file.loadFileAsString().trim();
    // Text without a comma gives a default RSAKey, which isValid rejects, so sign reports a bad
    // key file.
    return text.containsChar (',') ? juce::RSAKey (text) : juce::RSAKey();
}

int keygen (const juce::File& privateFile, const juce::File& publicFile)
{
    // Both files are checked before generating, so neither is written when either one exists.
    if (privateFile.exists() || publicFile.exists())
        return fail ("refusing to replace an existing key file");

    const auto keys = tarn::feedsign::generateKeyPair();

    if (keys.privateKey.isEmpty())
        return fail ("key generation failed");

    // The private file is written first; if the public file then fails, the private one stays
    // behind and the next keygen refuses.
    if (! writePrivateFile (privateFile, keys.privateKey))
        return fail ("cannot write " + privateFile.getFullPathName());

    if (! publicFile.replaceWithText (keys.publicKey + "\n"))
        return fail ("cannot write " + publicFile.getFullPathName());

    std::cout << "public key (" << keys.publicKey.length() << " characters) in " << publicFile.getFullPathName() << "\n";
    return 0;
}

int mask (const juce::File& publicFile, const juce::String& label)
{
    const auto keyText = publicFile.loadFileAsString().trim();

    // Only the comma is checked here; the key itself is not parsed before masking.
    if (! keyText.containsChar (','))
        return fail ("not a public key file: " + publicFile.getFullPathName());

    std::cout << tarn::online::maskKeyText (keyText, label) << "\n";
    return 0;
}

int sign (const juce::File& privateFile, const juce::File& in, const juce::File& out)
{
    const auto key = readKey (privateFile);

    if (! key.isValid())
        return fail ("not a private key file: " + privateFile.getFullPathName());

    // The key was found valid above, so an empty result comes from the feed text or the signing
    // step.
    const auto signedText = tarn::feedsign::signFeedText (in.loadFileAsString(), key);

    if (signedText.isEmpty())
        return fail ("not a JSON object: " + in.getFullPathName());

    // Written as 8-bit text with no byte-order mark and "\n" line ends, so the file holds the
    // canonical line plus one newline on every platform.
    if (! out.replaceWithText (signedText + "\n", false, false, "\n"))
        return fail ("cannot write " + out.getFullPathName());

    return 0;
}

int verify (const juce::File& feedFile, const juce::RSAKey& key)
{
    // An empty (void) parse result counts as a signature that does not verify.
    if (tarn::online::parseSignedJson (feedFile.loadFileAsString(), key).isVoid())
        return fail ("signature does not verify: " + feedFile.getFullPathName());

    std::cout << "signature verifies\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // The program name is left out, so args[0] is the command.
    const juce::StringArray args (argv + 1, argc - 1);
    // Paths on the command line are resolved against the current working directory.
    const auto file = [&args] (int i) { return juce::File::getCurrentWorkingDirectory().getChildFile (args[i]); };

    if (args.size() == 3 && args[0] == "keygen")
        return keygen (file (1), file (2));

    if (args.size() == 3 && args[0] == "mask")
        return mask (file (1), args[2]);

    if (args.size() == 4 && args[0] == "sign")
        return sign (file (1), file (2), file (3));

    // With no key file, verify checks against the feed key built into the online code.
    if (args.size() == 2 && args[0] == "verify")
        return verify (file (1), tarn::online::updateFeedKey());

    if (args.size() == 3 && args[0] == "verify")
        return verify (file (1), readKey (file (2)));

    // Any other command or argument count prints the usage text.
    return usage();
}
