-- Settings of the sample game.
return {
    name = "Brisel sample",
    -- The loopback test server's default key-exchange token (tools/fake_game_server --token).
    exchangeToken = "token",
    -- How long the sample waits for the game server before it gives up, in milliseconds.
    answerTimeoutMs = 10000,
}
