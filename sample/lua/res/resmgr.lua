-- Stand-in of the game module res.resmgr: the remote console's default prefix
-- requires it, and the sample carries none of the game's own.
return {}
