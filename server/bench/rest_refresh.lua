-- Refreshes sessions as fast as the service allows. Every refresh credential is used once:
-- each answer's new cookie goes back into the pool that the next requests draw from.
local pool = {}

function init(args)
  for line in io.lines(args[1]) do
    pool[#pool + 1] = line
  end
end

function request()
  local cookie = table.remove(pool)
  if cookie == nil then
    return wrk.format("POST", "/api/v1/refresh")
  end
  return wrk.format("POST", "/api/v1/refresh", { ["Cookie"] = cookie })
end

function response(status, headers, body)
  local set = headers["Set-Cookie"]
  if status == 200 and set ~= nil then
    pool[#pool + 1] = string.match(set, "^([^;]+)")
  end
end

done = function(summary, latency, requests)
  io.write(string.format("p50 %.2f ms, p99 %.2f ms, %d errors (status)\n",
    latency:percentile(50) / 1000, latency:percentile(99) / 1000, summary.errors.status))
end
